// VMartenClient: the client of the studio's event service Marten.
//
// An exchange is two form POSTs: a handshake that returns a key, then the
// action itself carrying that key and the caller's fields. Both replies are
// handled on the request threads; the action reply is printed by the
// caller's callback, failures print "MARTEN CONNECTION FAILED." to the
// console. Each exchange keeps its own form and callback, so exchanges may
// overlap. The client must outlive its exchanges (shutdown waits for the
// request threads before tearing it down).
#pragma once

#include "foundation/XmlElement.h"
#include "shell/http/WebForm.h"

#include <cstdint>

class VConsole;
class VMartenClient;
struct MartenExchange;

// Receives the action reply's document (its top-level elements are its
// children); called once per exchange, on the request thread.
using MartenReplyCallback = void (*)(const XmlElement& root, VMartenClient& client);

class VMartenClient
{
public:
    static constexpr const char* kPath = "/mart/dev/index.php";
    static constexpr const char* kReferer = "Marten";
    static constexpr const char* kContentType = "application/x-www-form-urlencoded";
    static constexpr float kTimeout = 10.0f;

    // host: the service's host (optionally with ":port"); a setting without a
    // built-in value. The client id is made from the machine's name.
    VMartenClient(VConsole& console, const VString& host);
    virtual ~VMartenClient();
    VMartenClient(const VMartenClient&) = delete;
    VMartenClient& operator=(const VMartenClient&) = delete;

    // Starts an exchange: the handshake goes out now, the form (consumed)
    // and the callback wait for its key. False when the handshake could not
    // be started (the failure line is printed then).
    virtual bool SendMartenRequest(WebForm& form, MartenReplyCallback callback);

    // "0x%08x" of the ELF hash of the debug name when one is set, else of
    // the machine's name (its first 15 characters).
    VString GetClientId() const;
    // The console's "debugname"; empty goes back to the machine's name.
    void SetDebugName(const VString& name) { mDebugName = name; }
    void SetHost(const VString& host) { mHost = host; }
    VConsole& GetConsole() const { return mConsole; }

    static VString MakeClientId(const VString& debugName, const VString& computerName);

    // A reply body (length bytes, not terminated) as a document; no body is
    // an empty document.
    static void ParseReply(const char* body, int32_t length, XmlElement& document);
    // The key of a handshake reply (marten/mart_action "key"); empty when
    // the reply has none.
    static VString ReadHandshakeKey(const char* body, int32_t length);

protected:
    // The keyed request after the handshake: the action with context, id_client, key_act and then the
    // exchange's fields (a field of the same name wins). False when it could
    // not be started (the exchange has ended then).
    virtual bool SendMartenKeyedRequest(MartenExchange* exchange, const VString& key);

private:
    bool Post(WebForm& form, MartenExchange* exchange, bool handshake);
    static void OnMartenHandshakeReply(const char* body, int32_t length, int32_t expected, void* context);
    static void OnMartenReply(const char* body, int32_t length, int32_t expected, void* context);
    static void OnMartenFailure(void* context);

    VConsole& mConsole;
    VString mHost;
    VString mDebugName;
    VString mComputerName;
};

// The console command's reply callback: prints the reply and puts a non-empty
// marten/mart_event "url" on the clipboard.
void OnMartenEventReply(const XmlElement& root, VMartenClient& client);
