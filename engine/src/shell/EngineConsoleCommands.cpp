// The engine's console commands: their registration and the handlers that
// change settings, video, the clipboard, folders and the game's state. The
// diagnostic reports are in EngineConsoleReports.cpp.
#include "shell/EngineConsoleCommands.h"

#include "foundation/FileUtils.h"
#include "foundation/PathUtils.h"
#include "foundation/Timer.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "foundation/VStreamMgr.h"
#include "input/VDeviceTranslations.h"
#include "input/VInputActionMgr.h"
#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "renderer/VRenderer.h"
#include "shell/Clipboard.h"
#include "shell/ConfigLookup.h"
#include "shell/VBaseGame.h"
#include "shell/VConsole.h"
#include "shell/VConsoleWindow.h"
#include "shell/VLocMgr.h"
#include "shell/VMartenClient.h"
#include "shell/http/WebForm.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace enginecommands
{
// Gives null when no game is stored, and the handlers then do nothing or skip that step. They look
// it up on each run instead of keeping a pointer.
VBaseGame* Game()
{
    return dynamic_cast<VBaseGame*>(VCoreApp::GetStored());
}

// Without a game the text is dropped. It is passed as a C string, so anything after an embedded
// zero byte is lost.
void Say(const std::string& text)
{
    if (VBaseGame* game = Game())
    {
        game->PrintToConsole(text.c_str());
    }
}

// Formats in two passes, first measuring with no buffer and then writing into one of exactly that
// size, so no length limit applies. The arguments must match the format as with printf.
std::string Fmt(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up args, so the writing pass needs a copy taken before it.
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    // A negative size means a format error; like an empty result it gives the empty string.
    if (size > 0)
    {
        // One byte more than measured, for the terminator vsnprintf writes; the assign below
        // leaves it out.
        std::vector<char> buffer(static_cast<size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        out.assign(buffer.data(), static_cast<size_t>(size));
    }
    va_end(again);
    return out;
}

// An absent word reads as empty, so handlers can fetch optional arguments without testing the
// count. The result is a copy and therefore outlives the tokeniser's work buffer, unlike the
// pointers in args.
std::string Word(const ConsoleArgs& args, uint32_t index)
{
    return index < args.count && args[index] != nullptr ? std::string(args[index]) : std::string();
}

// Reads the leading number and ignores the rest: "2x" gives 2 and "abc" gives 0. Infinity,
// not-a-number and numbers too large for a float also become 0, so callers only ever handle finite
// values.
float ReadNumber(const std::string& text)
{
    const float value = std::strtof(text.c_str(), nullptr);
    return std::isfinite(value) ? value : 0.0f;
}

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Compares whole words without regard to case, so "SET" reaches the same branch as "set".
bool SameWord(const std::string& word, const char* name)
{
    return VString::FromOutside(word.c_str()).EqualsNoCase(name);
}

void SaveConfig()
{
    if (VBaseGame* game = Game())
    {
        game->SaveConfig();
    }
}

void QuitCommand(const ConsoleArgs&)
{
    if (VBaseGame* game = Game())
    {
        game->Exiting();
    }
}

// A fatal fault on request: the process ends as after any other one, so
// crash reporting and debuggers can be tried.
void CrashCommand(const ConsoleArgs& args)
{
    // Logged first because abort ends the process without returning or running destructors. Word 0
    // tells which of the command's names was typed.
    VLog::Log("Crash requested by the console command \"" + Word(args, 0) + "\"");
    std::abort();
}

void ResetRendererCommand(const ConsoleArgs&)
{
    if (VBaseGame* game = Game())
    {
        game->ResetRenderer();
    }
}

void ApplyVideoOptionsCommand(const ConsoleArgs&)
{
    if (VBaseGame* game = Game())
    {
        game->ApplyVideoConfig();
    }
}

void ClearCommand(const ConsoleArgs&)
{
    if (VBaseGame* game = Game())
    {
        game->GetConsole().ClearOutput();
        // Written after clearing, or the banner would be wiped along with the old output.
        game->GetConsole().WriteBanner();
    }
}

// The word positions follow the command's form: with a section the names are words 1 and 2,
// without one the variable is word 1.
std::string NotFound(const ConsoleArgs& args, bool withSection)
{
    return withSection ? "variable \"[" + Word(args, 1) + "]." + Word(args, 2) + "\" not found"
                       : "variable \"" + Word(args, 1) + "\" not found";
}

// Serves six command names and picks the branch from the word typed. A new name in the table
// therefore needs a matching test here too; without one it would do nothing but save.
void ConfigCommand(const ConsoleArgs& args)
{
    VConfigVarMgr* config = VConfigVarMgr::GetInstance();
    const std::string command = Word(args, 0);
    if (config != nullptr && SameWord(command, "Set"))
    {
        // The word count alone decides whether a section is meant. "set Audio Volume 0.5" has four
        // words and addresses Volume in Audio; "set ShowFPS true" has three and addresses a
        // variable without section. Words after the fourth are ignored, so a value with spaces
        // must be quoted.
        if (args.count >= 4)
        {
            if (!config->ParseValue(Id(args[1]), Id(args[2]), args[3]))
            {
                Say(NotFound(args, true));
            }
        }
        else if (args.count == 3)
        {
            if (!config->ParseValue(HashedString::None(), Id(args[1]), args[2]))
            {
                Say(NotFound(args, false));
            }
        }
        else
        {
            Say("\"set\" command requires optional section name and variable name and value");
        }
    }
    else if (config != nullptr && (SameWord(command, "Unset") || SameWord(command, "Reset")))
    {
        // The same rule with one word fewer, as there is no value: "reset Audio Volume" names a
        // section, "reset ShowFPS" does not.
        if (args.count >= 3)
        {
            if (!config->ResetVar(Id(args[1]), Id(args[2])))
            {
                Say(NotFound(args, true));
            }
        }
        else if (args.count == 2)
        {
            if (!config->ResetVar(HashedString::None(), Id(args[1])))
            {
                Say(NotFound(args, false));
            }
        }
        else
        {
            Say("\"" + command + "\" command requires variable name");
        }
    }
    else if (config != nullptr && (SameWord(command, "UnsetAll") || SameWord(command, "ResetAll")))
    {
        // A section must be named; a bare "resetall" prints the hint and resets nothing.
        if (args.count >= 2)
        {
            config->ResetSection(Id(args[1]));
        }
        else
        {
            Say("\"" + command + "\" command requires section name");
        }
    }
    // Reached from every branch, including the ones that only printed a message.
    SaveConfig();
}

void ShowCommand(const ConsoleArgs& args)
{
    VConfigVarMgr* config = VConfigVarMgr::GetInstance();
    if (args.count < 2)
    {
        Say("\"" + Word(args, 0) + "\" command requires variable name");
        return;
    }
    // Three or more words mean section and variable, two mean a variable without section; both the
    // lookup and the message below follow this choice.
    const bool withSection = args.count >= 3;
    const HashedString section = withSection ? Id(args[1]) : HashedString::None();
    const HashedString key = Id(withSection ? args[2] : args[1]);
    // Looked up without creating: an untyped entry would shadow a later registration.
    const VConfigVar* var = FindConfigVar(section, key);
    // An entry without a type holds no value to print, so it is reported just like a missing one.
    if (config == nullptr || var == nullptr || var->type == VConfigVarType::Untyped)
    {
        Say(NotFound(args, withSection));
        return;
    }
    VString line;
    config->PrintVar(section, key, line, withSection);
    Say(std::string(line.GetText(), static_cast<size_t>(line.GetLength())));
}

void SetResCommand(const ConsoleArgs& args)
{
    if (args.count < 2)
    {
        Say("\"setres\" command requires dimensions of the form \"1280x720\"");
        return;
    }
    // The words are joined again, so "setres 1280 x 720" reaches the parser as one text, as
    // "setres 1280x720" does. Each word adds a space in front, and these spaces count towards the
    // length limit below.
    std::string joined;
    for (uint32_t i = 1; i < args.count; ++i)
    {
        joined += " ";
        joined += Word(args, i);
    }
    int32_t width = 0;
    int32_t height = 0;
    VBaseGame* game = Game();
    // The resolution text holds 64 characters; a longer one is no resolution.
    if (game != nullptr && joined.size() <= 64 && VBaseGame::ParseResolution(joined.c_str(), width, height))
    {
        // Applied first and saved second, so the save comes after any setting the change of
        // resolution has touched.
        game->ApplyResolution(width, height);
        game->SaveConfig();
        return;
    }
    // Quotes only the first argument, even when several words were joined for parsing. A missing
    // game ends here as well.
    Say("resolution \"" + Word(args, 1) + "\" not parsed. syntax is \"1280x720\"");
}

// Stalls the calling thread for the given time. There is no upper limit, so a large number blocks
// the game for just as long.
void HitchCommand(const ConsoleArgs& args)
{
    if (args.count < 2)
    {
        Say("\"hitch\" command requires variable duration");
        return;
    }
    const float duration = ReadNumber(Word(args, 1));
    Timer timer;
    // Zero, negative and unreadable durations all end here, as ReadNumber turns the last into 0. A
    // timer that does not start also has to end here, since the loop below depends on it.
    if (duration <= 0.0f || !timer.Start())
    {
        return;
    }
    // Busy on purpose: the frame is meant to take this long.
    while (timer.GetTime() < duration)
    {
        timer.Update();
    }
}

void DumpStringsCommand(const ConsoleArgs&)
{
    VLocMgr* loc = VLocMgr::GetInstance();
    if (Game() == nullptr || loc == nullptr)
    {
        return;
    }
    const VLocMgr::DumpResult result = loc->DumpStringTable();
    // The manager collects its report as lines and leaves the printing to the caller.
    for (const VString& line : result.lines)
    {
        Say(line.GetText());
    }
}

void SlomoCommand(const ConsoleArgs& args)
{
    VBaseGame* game = Game();
    if (args.count < 2)
    {
        Say("\"slomo\" command requires value");
        return;
    }
    float rate = ReadNumber(Word(args, 1));
    // Keeps the rate between 0 and 10: -3 becomes 0 and 15 becomes 10. A word that is no number
    // has already become 0 and so sets the rate to 0.
    rate = rate <= 0.0f ? 0.0f : rate >= 10.0f ? 10.0f : rate;
    if (game != nullptr)
    {
        game->SetSlowMotion(rate);
    }
}

// Builds a web form for one of two actions and sends it through the game's client. The checks run
// from general to particular: a game, its id, then the action word, so a game without an id gets
// that message even when the action is missing too.
void MartenCommand(const ConsoleArgs& args)
{
    VBaseGame* game = Game();
    if (game == nullptr)
    {
        return;
    }
    const int32_t gameId = game->GetPlinthGameId();
    if (gameId == 0)
    {
        Say(Fmt("Error: %s does not specify a Plinth ID.", game->GetWindowTitle()));
        return;
    }
    if (args.count < 2)
    {
        Say("\"marten\" command requires action");
        return;
    }
    const std::string action = Word(args, 1);
    WebForm form;
    if (SameWord(action, "Create"))
    {
        // Every field but id_game is fixed sample data, so each use sends the same event for the
        // current game.
        form.SetField("action", "createevent");
        form.SetField("id_game", VString(Fmt("%d", static_cast<int>(gameId)).c_str()));
        form.SetField("id_event", "2");
        form.SetField("id_award", "4");
        form.SetField("uses", "15");
        form.SetField("%player", "Placeholdermans");
        form.SetField("%thing", "a shambling horror");
        form.SetField("%loot", "500 gold coins");
    }
    else if (SameWord(action, "Redeem"))
    {
        form.SetField("action", "redeemcode");
        form.SetField("id_game", VString(Fmt("%d", static_cast<int>(gameId)).c_str()));
        // The code is taken from the clipboard and not from the command line; further words typed
        // after "redeem" have no effect.
        form.SetField("key_code", GetClipboardCode());
    }
    else
    {
        // An unknown action must stop here, or a form with no fields would be sent.
        return;
    }
    // The outcome goes to OnMartenEventReply; this handler reports nothing about it.
    game->GetMartenClient().SendMartenRequest(form, &OnMartenEventReply);
}

void DebugNameCommand(const ConsoleArgs& args)
{
    VBaseGame* game = Game();
    if (game == nullptr)
    {
        return;
    }
    // Without an argument the name is set to the empty text.
    game->SetDebugName(VString::FromOutside(Word(args, 1).c_str()));
    // Fetched after the name is set, because the message presents the id as belonging to the new
    // name.
    const VString id = game->GetClientId();
    Say("Set debug PC name to \"" + std::string(game->GetDebugName().GetText()) + "\" with hash " + id.GetText() +
        ".");
}

void ClipboardCommand(const ConsoleArgs& args)
{
    if (args.count < 2)
    {
        Say("\"clipboard\" command requires action [copy|paste] and optional value if copying");
        return;
    }
    const std::string action = Word(args, 1);
    if (SameWord(action, "Copy"))
    {
        // Copies a single word, so text with spaces has to be quoted. With no word the clipboard
        // receives the empty text.
        SetClipboardText(VString::FromOutside(Word(args, 2).c_str()));
    }
    else if (SameWord(action, "Paste"))
    {
        const VString text = GetClipboardText();
        Say("Clipboard data is: " + std::string(text.GetText(), static_cast<size_t>(text.GetLength())));
    }
    else
    {
        Say("\"clipboard\" action must be \"copy\" or \"paste\"");
    }
}

// Opens the text entry menu on request. Until OpenMenu accepts it the menu belongs to this
// handler.
void UiTestCommand(const ConsoleArgs&)
{
    VBaseGame* game = Game();
    VMenu* menu = game != nullptr ? game->CreateTextEntryMenu(false) : nullptr;
    if (menu == nullptr)
    {
        return;
    }
    // The reference is taken before the menu is offered to the manager, so the menu is already
    // held when OpenMenu works with it.
    menu->AddRef();
    VMenuMgr* menus = VMenuMgr::GetInstance();
    if (menus == nullptr || !menus->OpenMenu(menu))
    {
        // Reached when there is no manager or it refuses the menu; nobody else has taken it over,
        // so it is freed here.
        delete menu;
    }
}

// Checks the word, stores it in the Language variable and then applies it. An absent word counts
// as the empty setting and passes the check.
void LanguageCommand(const ConsoleArgs& args)
{
    const VString word = VString::FromOutside(Word(args, 1).c_str());
    VLocMgr* loc = VLocMgr::GetInstance();
    // The word names a folder of the user's languages: only a listed language,
    // the pseudo-language or a plain folder name may be chosen.
    if (!word.IsEmpty() && !word.EqualsNoCase("xxx") && !(loc != nullptr && loc->IsLanguageListed(word)) &&
        !VLocMgr::IsPlainFolderName(word))
    {
        Say("language \"" + std::string(word.GetText()) + "\" refused: it must be a language folder name");
        return;
    }
    if (VConfigVar* var = FindConfigVar(HashedString::None(), Id("Language"));
        var != nullptr && var->type == VConfigVarType::String)
    {
        const HashedString id = HashedString::FromText(word.GetText());
        // The variable is written directly, so the notice that runs its callback has to be given
        // by hand, and only for a real change.
        if (!(var->value.s == id))
        {
            var->value.s = id;
            if (VConfigVarMgr* config = VConfigVarMgr::GetInstance())
            {
                config->NotifyChanged(*var);
            }
        }
    }
    if (loc != nullptr)
    {
        // Runs even if the variable already held this language or could not be found, two cases in
        // which no notification was sent.
        loc->ApplyLanguageSetting(word, false);
    }
}

// Only an existing folder below the game's user folder, named by a relative
// path without "..", drives or control bytes, is handed to the opener.
void OpenFolderCommand(const ConsoleArgs& args)
{
    VBaseGame* game = Game();
    if (game == nullptr)
    {
        return;
    }
    const VString sub = VString::FromOutside(Word(args, 1).c_str());
    // Starts from the path check and can only be turned off by the loop below: one bad byte
    // anywhere refuses the whole name.
    bool plain = IsContainedRelativePath(sub);
    for (int32_t i = 0; i < sub.GetLength(); ++i)
    {
        // Where char is signed, bytes from 0x80 up are negative and would fail the comparison with
        // 0x20, refusing folder names with non-ASCII letters. The cast avoids that.
        const unsigned char c = static_cast<unsigned char>(sub.GetText()[i]);
        plain = plain && c >= 0x20 && c != 0x7F;
    }
    VString root;
    // Plain is tested first, so no path is built for a refused name.
    if (plain && GetUserDataPath("", root, game->GetGameFolderName(), false))
    {
        const char* rootText = root.GetText();
        // The test for an empty root comes first, as otherwise the index would be -1.
        const bool separated = root.IsEmpty() || rootText[root.GetLength() - 1] == '\\';
        // Adds a backslash only where one is missing: the roots "A\B" and "A\B\" with "saves" both
        // give "A\B\saves". An empty sub leaves the root itself as the folder to open.
        const VString path = sub.IsEmpty() || separated ? root + sub : root + "\\" + sub;
        // Existence is tested on the mapped path, the form the platform layer works with, while
        // the game's OpenUrl is given the engine's own form.
        if (platform::FolderExists(platform::MapPath(path.GetText())))
        {
            if (!game->OpenUrl(path))
            {
                // The folder is fine: what failed is starting the desktop's opener.
                Say("folder \"" + std::string(sub.GetText()) + "\" not opened: the desktop opener (" +
                    platform::System::Get().GetOpenerName() + ") is missing");
            }
            // Leaves in both cases, since a failed opener has had its own message and the refusal
            // below would be wrong for a folder that exists.
            return;
        }
    }
    // One message for every refusal: an unfit path, a control byte, no user folder or no such
    // folder.
    Say("folder \"" + std::string(sub.GetText()) + "\" not opened: it must be an existing folder of the game's user folder");
}

void ConfigFileCommand(const ConsoleArgs&)
{
    VBaseGame* game = Game();
    if (game == nullptr)
    {
        return;
    }
    VString folder;
    if (!GetUserDataPath(game->GetConfigFolder(), folder, game->GetGameFolderName(), false))
    {
        return;
    }
    // Joined without a separator, so the folder text has to end with one already.
    const VString path = folder + game->GetConfigFileName();
    // The game's own file, named by the engine: it goes to the opener as it is.
    if (!FileExists(path.GetText()))
    {
        return;
    }
    if (game->DoLogging())
    {
        VLog::Log("Opening URL " + std::string(path.GetText()) + " in a new window");
    }
    // Done before the opener starts, so the window it brings up is not hidden behind a fullscreen
    // game.
    game->LeaveFullscreen();
    // Goes straight to the platform layer and not through the game's OpenUrl, which is why the
    // path is mapped and the log line written here.
    platform::System::Get().OpenUrl(platform::MapPath(path.GetText()));
}

void UnlockAchievementCommand(const ConsoleArgs& args)
{
    if (args.count < 2)
    {
        Say("\"unlockachievement\" command requires achievement name");
        return;
    }
    if (VBaseGame* game = Game())
    {
        game->UnlockAchievement(Id(args[1]));
    }
}

void ResetAchievementsCommand(const ConsoleArgs&)
{
    if (VBaseGame* game = Game())
    {
        game->ResetAchievements();
    }
}

// Lets a name be registered and accepted without any effect; "dumprenderinfo" and
// "displayachievements" use it.
void NothingCommand(const ConsoleArgs&)
{
}

// One frame: every render target bound is written as a bitmap.
void OutputRenderTargetsCommand(const ConsoleArgs&)
{
    // Asks for an existing renderer only, so the command never creates one just to set the flag.
    if (VRenderer* renderer = VRenderer::GetExisting())
    {
        // Only a request: nothing is written in this handler, the renderer acts on the flag later.
        renderer->outputRenderTargets = true;
    }
}

// A toggle: the first use opens the window, the next one closes it.
void ConsoleWindowCommand(const ConsoleArgs&)
{
    if (VConsoleWindow::GetExisting() == nullptr)
    {
        // Called for its side effect of creating the window; the returned pointer is not needed.
        VConsoleWindow::GetInstance();
    }
    else
    {
        VConsoleWindow::Close();
    }
}

void ClearDeviceTranslationsCommand(const ConsoleArgs&)
{
    if (VDeviceTranslations* translations = VDeviceTranslations::GetInstance())
    {
        translations->ClearCurrent();
    }
    if (VInputActionMgr* actions = VInputActionMgr::GetExisting())
    {
        // Comes after the clearing, so the bindings are refreshed without the old translations. It
        // runs even when there is no translations object.
        actions->RefreshBindings();
    }
}

void ExportDeviceTranslationsCommand(const ConsoleArgs&)
{
    if (VDeviceTranslations* translations = VDeviceTranslations::GetInstance())
    {
        translations->ExportXml();
    }
}

// One table row in plain literals; names and usage texts become ids or engine strings only at
// registration, so building the table needs no other part of the engine.
struct CommandEntry
{
    const char* name;
    ConsoleCommandFn handler;
    const char* usage;
    bool devOnly;
};

// One row for each name, with aliases sharing a handler. A handler that must tell its names apart
// reads word 0, as ConfigCommand does, so renaming such a row also means changing the handler. The
// usage text is only shown; each handler checks its own arguments.
const CommandEntry kCommands[] = {
    {"quit", &QuitCommand, "", false},
    {"exit", &QuitCommand, "", false},
    {"end", &QuitCommand, "", false},
    {"close", &QuitCommand, "", false},
    {"crash", &CrashCommand, "", false},
    {"softcrash", &CrashCommand, "", false},
    {"hardcrash", &CrashCommand, "", false},
    {"resetrenderer", &ResetRendererCommand, "", false},
    {"applyvideooptions", &ApplyVideoOptionsCommand, "", false},
    {"clear", &ClearCommand, "", false},
    {"cls", &ClearCommand, "", false},
    {"set", &ConfigCommand, "[section] variable value", false},
    {"unset", &ConfigCommand, "[section] variable", false},
    {"reset", &ConfigCommand, "[section] variable", false},
    {"unsetall", &ConfigCommand, "section", false},
    {"resetall", &ConfigCommand, "section", false},
    {"show", &ShowCommand, "[section] variable", false},
    {"setres", &SetResCommand, "width x height", false},
    {"hitch", &HitchCommand, "duration", false},
    {"dumpstrings", &DumpStringsCommand, "", false},
    {"dumpstringtable", &DumpStringsCommand, "", false},
    {"dumprenderinfo", &NothingCommand, "", false},
    {"slomo", &SlomoCommand, "rate", false},
    {"mart", &MartenCommand, "create|redeem", true},
    {"marten", &MartenCommand, "create|redeem", true},
    {"plinth", &MartenCommand, "create|redeem", false},
    {"debugname", &DebugNameCommand, "[name]", true},
    {"showname", &ShowNameCommand, "", false},
    {"clipboard", &ClipboardCommand, "copy|paste", false},
    {"uitest", &UiTestCommand, "", false},
    {"testui", &UiTestCommand, "", false},
    {"thread", &ThreadCommand, "", false},
    {"currentthread", &ThreadCommand, "", false},
    {"threads", &ThreadsCommand, "", false},
    {"allthreads", &ThreadsCommand, "", false},
    {"audiothread", &AudioThreadCommand, "", false},
    {"threadhealth", &AudioThreadCommand, "", false},
    {"listconfig", &ListConfigCommand, "[section]", false},
    {"listconfigsections", &ListConfigSectionsCommand, "", false},
    {"listconfigdeltas", &ListConfigDeltasCommand, "", false},
    {"language", &LanguageCommand, "[path]", false},
    {"setlanguage", &LanguageCommand, "[path]", false},
    {"stringcount", &StringCountCommand, "", false},
    {"videostats", &VideoStatsCommand, "", false},
    {"videotests", &VideoTestsCommand, "", false},
    {"open", &OpenFolderCommand, "[subfolder]", false},
    {"goto", &OpenFolderCommand, "[subfolder]", false},
    {"folder", &OpenFolderCommand, "[subfolder]", false},
    {"files", &OpenFolderCommand, "[subfolder]", false},
    {"appdata", &OpenFolderCommand, "[subfolder]", false},
    {"config", &ConfigFileCommand, "", false},
    {"unlockachievement", &UnlockAchievementCommand, "name", true},
    {"resetachievements", &ResetAchievementsCommand, "", true},
    {"displayachievements", &NothingCommand, "", true},
    {"steaminfo", &SteamInfoCommand, "", true},
    {"platformtests", &PlatformTestsCommand, "", false},
    {"path", &PathCommand, "", false},
    {"paths", &PathCommand, "", false},
    {"outputrendertargets", &OutputRenderTargetsCommand, "", false},
    {"version", &VersionCommand, "", false},
    {"console", &ConsoleWindowCommand, "", false},
    {"libconfig", &LibConfigCommand, "", false},
    {"locstats", &LocStatsCommand, "", false},
    {"cleardevicetranslations", &ClearDeviceTranslationsCommand, "", true},
    {"exportdevicetranslations", &ExportDeviceTranslationsCommand, "", true},
    {"showfixedtimeseed", &ShowFixedTimeSeedCommand, "", false},
};
} // namespace
} // namespace enginecommands

// Adds every table row to the given game. The handlers do not keep this reference but find the
// game through Game(), so they act on it only if it is also the stored application.
void RegisterEngineConsoleCommands(VBaseGame& game)
{
    for (const enginecommands::CommandEntry& entry : enginecommands::kCommands)
    {
        game.AddConsoleCommand(HashedString::FromText(entry.name), entry.handler, VString(entry.usage),
                               entry.devOnly);
    }
}
