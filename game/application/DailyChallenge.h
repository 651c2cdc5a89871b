// DailyChallenge: the client of the studio's daily-challenge service. A
// request is a form POST to "/dailies/index.php" on the server of the
// setting Dailies.Server ("https://host[:port]"; "http://" only for a test
// server on this machine); the XML reply goes to the caller's callback on the
// request's own thread.
//
// Each request carries its own callback and game object, so requests in
// flight never share state. The reply is the server's and trusted in
// nothing: it is refused past kMaxReplyBytes by the client and read through
// the tolerant XML reader. The client id sent with it is a random token made
// once and kept in the user's configuration folder.
#pragma once

#include "foundation/VString.h"
#include "shell/ConsoleCommand.h"

#include <cstdint>

class HolmakGame;
class WebForm;
class XmlElement;

// Runs on the request's thread with the reply's root element.
using DailyReplyCallback = void (*)(const XmlElement& root, HolmakGame& game);

class DailyChallenge
{
public:
    // Replies are read, and shown, up to this many bytes; a longer reply is
    // cut here.
    static constexpr int32_t kMaxReplyBytes = 16 * 1024;
    // Replies beyond this fail without being kept.
    static constexpr int32_t kMaxTransferBytes = 256 * 1024;
    static constexpr float kTimeoutSeconds = 10.0f;
    static constexpr const char* kFailureText = "HOL DAILIES CONNECTION FAILED.";
    static constexpr const char* kTokenFileName = "ClientToken.txt";

    // Dailies.Server and Dailies.CaFile (a PEM bundle of the trusted
    // authorities; empty: the system's), both empty by default.
    static void RegisterSettings();

    // Adds "context" and "id_client" to a copy of the fields and starts the
    // request. False (the failure text printed, the callback never called)
    // when it could not start: no server set, an address that is no server,
    // or plain http to a host other than this machine.
    static bool Post(HolmakGame& game, const WebForm& fields, DailyReplyCallback callback);

    // The client id: the token of the configuration folder's token file,
    // made (32 hex digits from the system's random source) and written when
    // the file is missing or holds anything else. Empty without a user folder.
    static VString GetClientToken();
    static bool IsToken(const VString& text);

    // The reply body as a document, cut to kMaxReplyBytes; no body is an
    // empty document.
    static void ParseReply(const char* body, int32_t length, XmlElement& document);

    // The "daily" command: "check" or "claim" (any case) posts the action;
    // no word prints the usage error; any other word does nothing.
    static void RunCommand(const ConsoleArgs& args);
    // The command's callback: the reply printed to the console.
    static void PrintReply(const XmlElement& root, HolmakGame& game);

    // Plain http is allowed only to a host name or address of this machine.
    static bool IsLoopbackHost(const VString& host);
};
