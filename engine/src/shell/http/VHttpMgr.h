// VHttpMgr: starts HTTP requests, each on an "HTTP Thread" of its own, and
// counts the running ones so shutdown can wait for them.
//
// A text request (no targetFile) collects the reply body and ends in exactly
// one of: onReply then onProgress(stage 2) on success; onTimeout then
// onFailure after a time-out; onFailure otherwise. Success means the status
// was 200 (or 206 for the range asked) and the body arrived whole; a reply
// with neither Content-Length nor chunked coding gives a null body.
//
// A download (targetFile set) streams the body into targetFile + ".part" and,
// when the transfer did not time out, reports in this order:
//   1. while receiving: stage 0 or 1 each time the bytes received pass
//      another progressStep;
//   2. checksum given: stage 3, then stage 4 (mismatch, malformed checksum or
//      a transfer that is not whole), 5 (verified, same as the installed
//      file) or 6 (verified, different); no checksum and a transfer that is
//      not whole: stage 4;
//   3. only for a part file that is whole and verified (or had no checksum):
//      onRename when set, else the part file replaces the target in one
//      step; a failed download or replacement calls onFailure instead;
//   4. onReply with a null body (the "done" call), then stage 2.
// After a time-out only onTimeout and onFailure come; the part file is kept
// for a later resume and the target is never touched. The events of steps 2
// to 4 pass done = offset + body bytes and total = expectedTotal, both 0 when
// no connection was made.
//
// Whole means every Content-Length byte or the chunked body's last chunk
// arrived, or, for a reply with neither that ended by a clean close, that a
// checksum or digest was given (it then decides). When both a checksum and
// a SHA-256 digest are given, both must match. Before onTimeout or onFailure
// comes onReason with the cause in words. The part file is appended to only after a 206 whose Content-Range
// starts at the part file's length; a 200 starts it again from empty; any
// other status fails without writing.
#pragma once

#include "shell/http/VHttpRequest.h"
#include "shell/http/WebForm.h"

#include <cstdint>
#include <memory>
#include <string>

class VHttpMgr
{
public:
    // Copies the request and starts its thread; returns at once with the
    // request's lock (also stored in request.mutex). Null when nothing was
    // started: unknown method, a CR or LF in host, path, referer or content
    // type, a target path with ".." parts or control bytes, a negative
    // offset, or a thread the system refused. No callback comes then, and
    // the reason goes to refusal when given.
    static std::shared_ptr<VHttpLock> StartRequest(VHttpRequest& request, std::string* refusal = nullptr);

    // The form as a POST body: name=value pairs joined by "&" in name order,
    // both percent-encoded. The form is consumed (emptied).
    static void EncodeForm(WebForm& form, VString& out);

    // Request threads that have not finished yet.
    static int32_t GetRunningCount();

    // Waits until no request thread runs: true then; false when the given
    // milliseconds ran out first (negative: no limit).
    static bool WaitUntilIdle(int32_t timeoutMilliseconds);
};
