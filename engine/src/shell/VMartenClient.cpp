// The two-step exchange with the event service.
#include "shell/VMartenClient.h"

#include "foundation/TextUtils.h"
#include "foundation/VCoreApp.h"
#include "platform/Locations.h"
#include "shell/Clipboard.h"
#include "shell/VConsole.h"
#include "shell/WebReply.h"
#include "shell/http/VHttpMgr.h"

#include <cstdio>
#include <string>

// Runs a two-step form exchange in which one heap-allocated record carries the state from call to
// call. SendMartenRequest creates it and posts the handshake; the handshake reply yields a key,
// with which SendMartenKeyedRequest posts the stored fields; the second reply goes to the
// callback. The record is deleted at the end of OnMartenReply or in OnMartenFailure, so each path
// must reach exactly one of them. Replies arrive on request threads, so a caller must not touch
// the record once Post has succeeded.
struct MartenExchange
{
    VMartenClient* client = nullptr;
    WebForm form;
    MartenReplyCallback callback = nullptr;
};

namespace
{

const char kFailure[] = "MARTEN CONNECTION FAILED.";

void Notify()
{
    if (VCoreApp* app = VCoreApp::GetInstance())
    {
        app->Notify();
    }
}

} // namespace

void VMartenClient::ParseReply(const char* body, int32_t length, XmlElement& document)
{
    // No body reads as an empty document.
    if (body != nullptr && length > 0)
    {
        document.Parse(VString::FromOutside(body, static_cast<size_t>(length)));
    }
}

// A missing element or attribute gives an empty key, which the handshake handler treats as a
// failed exchange.
VString VMartenClient::ReadHandshakeKey(const char* body, int32_t length)
{
    XmlElement document;
    ParseReply(body, length, document);
    if (const XmlElement* marten = document.FindChild("marten"))
    {
        if (const XmlElement* action = marten->FindChild("mart_action"))
        {
            return action->attributes.GetOrEmpty("key");
        }
    }
    return VString();
}

VMartenClient::VMartenClient(VConsole& console, const VString& host) : mConsole(console), mHost(host)
{
    std::string name = platform::GetHostName();
    // Cut to 15 characters, so "WORKSTATION-LAB-07" becomes "WORKSTATION-LAB"; another length
    // would change the client id of machines with longer names.
    mComputerName = VString::FromOutside(name.data(), name.size() < 15 ? name.size() : 15);
}

VMartenClient::~VMartenClient() = default;

VString VMartenClient::MakeClientId(const VString& debugName, const VString& computerName)
{
    // "0x", eight digits and the terminator need 11 bytes, so the text fits.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x",
                  ElfHash(debugName.IsEmpty() ? computerName.GetText() : debugName.GetText()));
    return VString(text);
}

VString VMartenClient::GetClientId() const
{
    return MakeClientId(mDebugName, mComputerName);
}

bool VMartenClient::Post(WebForm& form, MartenExchange* exchange, bool handshake)
{
    VString body;
    VHttpMgr::EncodeForm(form, body);
    VHttpRequest request;
    request.method = kHttpPost;
    request.host = mHost;
    request.path = kPath;
    request.referer = kReferer;
    request.contentType = kContentType;
    request.body.assign(body.GetText(), body.GetText() + body.GetLength());
    request.timeout = kTimeout;
    // The two steps differ only in who receives the reply; failures of both end in the same
    // handler.
    request.onReply = handshake ? OnMartenHandshakeReply : OnMartenReply;
    request.onFailure = OnMartenFailure;
    request.replyContext = exchange;
    request.failureContext = exchange;
    // On false the callers end the exchange themselves, so this relies on a request that did not
    // start never calling onFailure, which would delete the record twice.
    return VHttpMgr::StartRequest(request) != nullptr;
}

bool VMartenClient::SendMartenRequest(WebForm& form, MartenReplyCallback callback)
{
    MartenExchange* exchange = new MartenExchange;
    exchange->client = this;
    // The record keeps its own copy because the caller's form may be gone by the time the key
    // arrives.
    exchange->form.CopyFieldsFrom(form);
    exchange->callback = callback;
    form.ClearFields();

    WebForm handshake;
    handshake.SetField("action", "handshake");
    handshake.SetField("context", "fts_client");
    handshake.SetField("id_client", GetClientId());
    if (!Post(handshake, exchange, true))
    {
        OnMartenFailure(exchange);
        return false;
    }
    return true;
}

bool VMartenClient::SendMartenKeyedRequest(MartenExchange* exchange, const VString& key)
{
    WebForm action;
    action.SetField("context", "fts_client");
    action.SetField("id_client", GetClientId());
    action.SetField("key_act", key);
    // Copied after the fixed fields, so that a caller's field of the same name replaces the one
    // set above.
    action.CopyFieldsFrom(exchange->form);
    exchange->form.ClearFields();
    if (!Post(action, exchange, false))
    {
        OnMartenFailure(exchange);
        return false;
    }
    return true;
}

void VMartenClient::OnMartenHandshakeReply(const char* body, int32_t length, int32_t, void* context)
{
    Notify();
    MartenExchange* exchange = static_cast<MartenExchange*>(context);
    const VString key = ReadHandshakeKey(body, length);
    if (key.IsEmpty())
    {
        // Without a key the action cannot be accepted: end here.
        OnMartenFailure(exchange);
        return;
    }
    // The result can be ignored: when the request cannot start, the call has already reported the
    // failure and deleted the exchange.
    exchange->client->SendMartenKeyedRequest(exchange, key);
}

void VMartenClient::OnMartenReply(const char* body, int32_t length, int32_t, void* context)
{
    Notify();
    MartenExchange* exchange = static_cast<MartenExchange*>(context);
    XmlElement document;
    ParseReply(body, length, document);
    if (exchange->callback != nullptr)
    {
        // The document is local to this handler, so the callback must copy whatever it wants to
        // keep. It is also called for an empty reply, with an empty document.
        exchange->callback(document, *exchange->client);
    }
    delete exchange;
}

void VMartenClient::OnMartenFailure(void* context)
{
    Notify();
    MartenExchange* exchange = static_cast<MartenExchange*>(context);
    // Printed before the delete, since the console is reached through the exchange's client.
    exchange->client->GetConsole().Print(kFailure);
    delete exchange;
}

void OnMartenEventReply(const XmlElement& root, VMartenClient& client)
{
    PrintWebReply(client.GetConsole(), root, 0);
    const XmlElement* marten = root.FindChild("marten");
    const XmlElement* event = marten != nullptr ? marten->FindChild("mart_event") : nullptr;
    if (event != nullptr)
    {
        const VString& url = event->attributes.GetOrEmpty("url");
        // A reply without a url leaves the clipboard as it was.
        if (!url.IsEmpty())
        {
            SetClipboardText(url);
        }
    }
}
