// VHttpRequest: what a caller fills in for one HTTP exchange.
//
// The caller fills a record and hands it to VHttpMgr::StartRequest, which
// copies it (texts and body included, so the caller may drop its own at once)
// and runs the exchange on a thread of its own. Every callback runs on that
// thread. The reply's details (header, totals) reach the caller only through
// the callbacks.
#pragma once

#include "foundation/VString.h"
#include "shell/http/VHttpLock.h"

#include <cstdint>
#include <memory>
#include <vector>

enum VHttpMethod : int32_t
{
    kHttpGet = 1,
    kHttpPost = 2,
};

// Stages passed to onProgress.
enum VHttpStage : int32_t
{
    kHttpStageReceiving = 0,       // size not known yet; total is -1
    kHttpStageReceivingSized = 1,  // total = offset + Content-Length
    kHttpStageFinished = 2,        // the exchange is over (sent last)
    kHttpStageVerifying = 3,       // download: checksum being computed
    kHttpStageFailed = 4,          // download: checksum mismatch or a transfer that is not whole
    kHttpStageVerifiedSame = 5,    // download: verified, identical to the installed file
    kHttpStageVerifiedChanged = 6, // download: verified, differs from the installed file
};

// body is null when there is none; otherwise it holds bodyLength bytes and a
// zero byte behind them. expectedTotal: offset + Content-Length, or offset - 1
// when the reply gave no length.
using VHttpReplyCallback = void (*)(const char* body, int32_t bodyLength, int32_t expectedTotal,
                                    void* context);
using VHttpTimeoutCallback = void (*)(void* context);
using VHttpProgressCallback = void (*)(int32_t done, int32_t total, void* context, int32_t stage);
using VHttpFailureCallback = void (*)(void* context);
// Download with deferred replacement: the caller moves partFile over
// targetFile itself. Both are the names as given (targetFile + ".part").
using VHttpRenameCallback = void (*)(VString targetFile, VString partFile);
// Why an exchange did not succeed, in a few words ("connection refused",
// "host not found", "timed out", "HTTP 404", "cannot write <path>: <why>",
// "request refused: <why>"); called with the failure context before
// onTimeout or onFailure, and alone when the request's lock was not had.
using VHttpReasonCallback = void (*)(const char* reason, void* context);

struct VHttpRequest
{
    // The caller sets 1; the thread's copy goes to 2 when the transfer ended.
    int32_t state = 1;
    // Held by the thread for the whole exchange. Null: StartRequest makes an
    // in-process lock and stores it here.
    std::shared_ptr<VHttpLock> mutex;
    int32_t method = kHttpGet;
    // Host name or address, optionally with ":port" (80 otherwise, 443 when
    // secure); also sent in "Host:".
    VString host;
    // Over TLS (https): the server's certificate must lead to a trusted
    // authority and name the host, else the exchange fails with the reason.
    bool secure = false;
    // The trusted authorities of a secure exchange, a PEM bundle file (a
    // system path); empty: the system's own.
    VString caFile;
    VString path;
    VString referer;
    // POST body type; empty sends "text/plain".
    VString contentType;
    // POST body.
    std::vector<uint8_t> body;

    void* replyContext = nullptr;
    void* timeoutContext = nullptr;
    // > 0: the transfer is abandoned when no byte arrived for longer than
    // this many seconds (connecting included); <= 0: no time-out.
    float timeout = 0.0f;
    // Both > 0: the transfer also times out when, in any of the windows of
    // rateWindow seconds that follow each other from the send, fewer than
    // minimumRate * rateWindow bytes arrived; so a server that trickles
    // cannot hold it open for ever. Otherwise no pace is asked.
    float minimumRate = 0.0f; // bytes per second
    float rateWindow = 0.0f;  // seconds
    // > 0: a text reply whose body grows past this many bytes is abandoned
    // and fails ("reply larger than <n> bytes"), so an outside server cannot
    // fill the memory.
    int32_t maxBodyBytes = 0;
    void* progressContext = nullptr;
    // Bytes between progress reports while receiving; < 1: none.
    int32_t progressStep = 0;
    void* failureContext = nullptr;

    // Download mode when set: the body goes to targetFile + ".part", which
    // replaces targetFile once it arrived whole and verified. An engine path;
    // one with ".." parts or control bytes is refused.
    VString targetFile;
    // Eight hex digits of the expected file checksum. Empty: not verified.
    // Anything else that is not eight hex digits counts as a mismatch.
    VString checksum;
    // 64 hex digits of the expected SHA-256 of the file. Empty: not
    // verified; anything else that is not 64 hex digits is a mismatch. When
    // both are given both must match.
    VString sha256;
    // Keep an existing part file and ask for the rest of it.
    bool resume = false;
    // Sent as "Range: bytes=<offset>-"; 0 asks for the whole resource.
    int32_t resumeOffset = 0;

    VHttpReplyCallback onReply = nullptr;
    VHttpTimeoutCallback onTimeout = nullptr;
    VHttpProgressCallback onProgress = nullptr;
    VHttpFailureCallback onFailure = nullptr;
    VHttpRenameCallback onRename = nullptr;
    VHttpReasonCallback onReason = nullptr;

    // Basic authorisation, sent only when both are given. Never logged.
    VString user;
    VString password;
};
