// The daily-challenge client: the request, its reply and the client token.
#include "game/application/DailyChallenge.h"

#include "foundation/FileUtils.h"
#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/XmlElement.h"
#include "game/application/HolmakGame.h"
#include "shell/ConfigLookup.h"
#include "shell/VConsole.h"
#include "shell/WebReply.h"
#include "shell/http/HttpRequestText.h"
#include "shell/http/VHttpMgr.h"
#include "shell/http/WebForm.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace
{

// Sends a daily-challenge form to the configured server and hands the parsed reply to a callback.
// RunCommand builds the fields and passes them through the game object to Post, which checks the
// address, adds the token and starts the request. A heap-allocated DailyExchange travels with the
// request as its context. Once the request is started, the exchange belongs to the handler that
// ends it: OnReply and OnFailure both delete it, so only one of them may run, and only once.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

const char kPath[] = "/dailies/index.php";
const char kReferer[] = "HolDailies";
const char kContentType[] = "application/x-www-form-urlencoded";

// What one request needs on its thread; freed by the handler that ends it.
struct DailyExchange
{
    // The handlers use this pointer after Post has returned, so the game object must outlive the
    // request.
    HolmakGame* game = nullptr;
    DailyReplyCallback callback = nullptr;
    std::string reason;
};

std::string ReadSetting(const char* key)
{
    const VConfigVar* var = FindConfigVar(Id("Dailies"), Id(key));
    // A setting that was never registered reads as empty, just like one left unset, so Post
    // refuses both in the same way.
    if (var == nullptr)
    {
        return std::string();
    }
    const char* text = var->GetString().GetText();
    // The unset string reads as the none id's text.
    return text != nullptr && !var->GetString().IsNone() ? std::string(text) : std::string();
}

void Say(HolmakGame& game, const std::string& text)
{
    game.PrintToConsole(text.c_str());
}

void OnReply(const char* body, int32_t length, int32_t, void* context)
{
    DailyExchange* exchange = static_cast<DailyExchange*>(context);
    XmlElement document;
    DailyChallenge::ParseReply(body, length, document);
    // The callback runs even when the body was empty, and then receives an empty document. A null
    // callback means that the reply is dropped.
    if (exchange->callback != nullptr)
    {
        exchange->callback(document, *exchange->game);
    }
    delete exchange;
}

void OnReason(const char* reason, void* context)
{
    // Only stores the text for OnFailure to print; the exchange stays alive. Null becomes an empty
    // string because assigning a null pointer to std::string is undefined.
    static_cast<DailyExchange*>(context)->reason = reason != nullptr ? reason : "";
}

void OnFailure(void* context)
{
    DailyExchange* exchange = static_cast<DailyExchange*>(context);
    Say(*exchange->game, DailyChallenge::kFailureText);
    if (!exchange->reason.empty())
    {
        Say(*exchange->game, "(" + exchange->reason + ")");
    }
    delete exchange;
}

} // namespace

void DailyChallenge::RegisterSettings()
{
    VConfigVarMgr* mgr = VConfigVarMgr::GetInstance();
    if (mgr == nullptr)
    {
        return;
    }
    mgr->RegisterString(Id("Dailies"), Id("Server"), HashedString::None());
    mgr->RegisterString(Id("Dailies"), Id("CaFile"), HashedString::None());
}

bool DailyChallenge::IsLoopbackHost(const VString& host)
{
    std::string name;
    uint16_t port = 0;
    if (!SplitHostPort(host, name, port))
    {
        return false;
    }
    // Host names ignore case, so "LocalHost" has to match as well.
    for (char& c : name)
    {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (name == "localhost" || name == "::1")
    {
        return true;
    }
    // 127.0.0.0/8 written as four decimal parts.
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    char rest = 0;
    // The final %c catches trailing text: four plain numbers return 4, while one more character
    // after them returns 5 and is refused. A longer host name that merely begins like a loopback
    // address therefore does not pass.
    return std::sscanf(name.c_str(), "%3u.%3u.%3u.%3u%c", &a, &b, &c, &d, &rest) == 4 && a == 127 && b < 256 &&
           c < 256 && d < 256;
}

bool DailyChallenge::IsToken(const VString& text)
{
    // The length is tested first so that the loop below can index 32 characters.
    if (text.GetLength() != 32)
    {
        return false;
    }
    for (int32_t i = 0; i < 32; ++i)
    {
        const char c = text.GetText()[i];
        // Only lower-case digits pass, matching what GetClientToken writes; a file with upper-case
        // ones is replaced by a new token.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
        {
            return false;
        }
    }
    return true;
}

VString DailyChallenge::GetClientToken()
{
    HolmakGame* game = HolmakGame::GetExisting();
    VString path;
    if (game == nullptr || !game->GetConfigFilePath(kTokenFileName, path))
    {
        return VString();
    }
    if (std::FILE* file = OpenEngineFile(path.GetText(), "rb"))
    {
        // Only the first 32 bytes are read, so a line break after the token does no harm. A
        // shorter file fails IsToken and leads to a new token.
        char text[33] = {};
        const size_t got = std::fread(text, 1, 32, file);
        std::fclose(file);
        const VString stored = VString::FromOutside(text, got);
        if (IsToken(stored))
        {
            return stored;
        }
    }
    std::random_device source;
    static const char kDigits[] = "0123456789abcdef";
    std::string token;
    // Four words of eight digits each make the 32 characters. The lowest four bits come first, so
    // the word 0x1A becomes "a1000000".
    for (int i = 0; i < 4; ++i)
    {
        uint32_t word = source();
        for (int j = 0; j < 8; ++j)
        {
            token += kDigits[word & 15u];
            word >>= 4;
        }
    }
    // A token that cannot be kept still serves this run.
    WriteFileReplacing(path.GetText(), token);
    return VString(token.c_str());
}

void DailyChallenge::ParseReply(const char* body, int32_t length, XmlElement& document)
{
    if (body == nullptr || length <= 0)
    {
        return;
    }
    // A reply of 20000 bytes is parsed up to byte 16384, so the cut can fall in the middle of an
    // element.
    const int32_t kept = length < kMaxReplyBytes ? length : kMaxReplyBytes;
    document.Parse(VString::FromOutside(body, static_cast<size_t>(kept)));
}

bool DailyChallenge::Post(HolmakGame& game, const WebForm& fields, DailyReplyCallback callback)
{
    const std::string server = ReadSetting("Server");
    VString host;
    bool secure = false;
    std::string refusal;
    // The order matters: host and secure are meaningful only after SplitServerAddress has
    // succeeded, and the loopback test relies on both.
    if (server.empty())
    {
        refusal = "no server set (Dailies.Server)";
    }
    else if (!SplitServerAddress(VString::FromOutside(server.c_str()), host, secure))
    {
        refusal = "Dailies.Server is no server address";
    }
    else if (!secure && !IsLoopbackHost(host))
    {
        refusal = "Dailies.Server must be an https address";
    }
    // A refusal ends here, before the exchange exists, so there is nothing to free and the failure
    // text is printed directly.
    if (!refusal.empty())
    {
        Say(game, kFailureText);
        Say(game, "(" + refusal + ")");
        return false;
    }

    WebForm form;
    form.CopyFieldsFrom(fields);
    form.SetField("context", "fts_client");
    form.SetField("id_client", GetClientToken());
    VString body;
    VHttpMgr::EncodeForm(form, body);

    DailyExchange* exchange = new DailyExchange;
    exchange->game = &game;
    exchange->callback = callback;
    VHttpRequest request;
    request.method = kHttpPost;
    request.host = host;
    request.secure = secure;
    const std::string caFile = ReadSetting("CaFile");
    request.caFile = VString::FromOutside(caFile.c_str());
    request.path = kPath;
    request.referer = kReferer;
    request.contentType = kContentType;
    // The bytes are copied by length into the request, because body is a local that ends with this
    // call while the request goes on.
    request.body.assign(body.GetText(), body.GetText() + body.GetLength());
    request.timeout = kTimeoutSeconds;
    request.maxBodyBytes = kMaxTransferBytes;
    request.onReply = OnReply;
    request.onFailure = OnFailure;
    request.onReason = OnReason;
    request.replyContext = exchange;
    request.failureContext = exchange;
    std::string why;
    // With no request running, this thread still owns the exchange. Calling OnFailure prints the
    // reason and frees it; this relies on StartRequest having run neither ending handler before it
    // returned null.
    if (VHttpMgr::StartRequest(request, &why) == nullptr)
    {
        exchange->reason = why;
        OnFailure(exchange);
        return false;
    }
    // The request's thread may have deleted the exchange by now, so nothing after a successful
    // start may touch it.
    return true;
}

void DailyChallenge::RunCommand(const ConsoleArgs& args)
{
    HolmakGame* game = HolmakGame::GetExisting();
    if (game == nullptr)
    {
        return;
    }
    // The command word itself is argument 0, so an action needs a count of at least 2.
    if (args.count < 2 || args[1] == nullptr)
    {
        Say(*game, "\"daily\" command requires action");
        return;
    }
    const VString word = VString::FromOutside(args[1]);
    WebForm fields;
    if (word.EqualsNoCase("Check"))
    {
        fields.SetField("action", "canclaimdaily");
    }
    else if (word.EqualsNoCase("Claim"))
    {
        fields.SetField("action", "claimdaily");
    }
    else
    {
        return;
    }
    game->PostDailiesRequest(fields, &DailyChallenge::PrintReply);
}

void DailyChallenge::PrintReply(const XmlElement& root, HolmakGame& game)
{
    const XmlElement copy(root);
    PrintWebReply(game.GetConsole(), copy, 0);
}

void HolmakGame::PostDailiesRequest(const WebForm& fields, DailyReplyCallback callback)
{
    // The result can be dropped because Post has already printed the failure text whenever it
    // returns false.
    DailyChallenge::Post(*this, fields, callback);
}
