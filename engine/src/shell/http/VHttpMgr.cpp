// The request threads: connect, send, receive, frame the reply, write and
// verify downloads, and call back in a fixed order.
#include "shell/http/VHttpMgr.h"

#include "foundation/FileUtils.h"
#include "foundation/TextUtils.h"
#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "foundation/VSha256.h"
#include "foundation/VThreadTagger.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Mutex.h"
#include "platform/NetAddress.h"
#include "platform/TcpSocket.h"
#include "platform/Thread.h"
#include "platform/TlsStream.h"
#include "shell/http/HttpEncoding.h"
#include "shell/http/HttpRequestText.h"
#include "shell/http/VHttpReplyParser.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{

// Runs HTTP requests on threads of their own and reports through the request's callbacks, on those
// threads. StartRequest checks the request, copies it into a heap job and counts it. RunJob takes
// the lock, lets a RequestRunner do the exchange, releases the lock, frees the job and drops the
// count that WaitUntilIdle polls. In the runner, Run connects and sends, Receive feeds the reply
// parser and fills a body or a part file, and FinishText or FinishDownload turns the Transfer
// record into callbacks. The global mutex guards only the count.
constexpr size_t kReceiveBytes = 16 * 1024;
// Downloads reach the disk in pieces of about this size.
constexpr size_t kFlushBytes = 256 * 1024;

// Never destroyed: detached request threads may still use it at exit.
platform::Mutex& GlobalMutex()
{
    static platform::Mutex* mutex = new platform::Mutex(platform::Mutex::Kind::Recursive);
    return *mutex;
}

// Requests started and not yet over; read and changed only under GlobalMutex().
int32_t gRunning = 0;

void Log(const std::string& text)
{
    VLog::Log(text);
}

// Callbacks take 32-bit counts, so larger values stick at the limit instead of wrapping:
// 3221225472 becomes 2147483647. The -1 of an unknown total passes unchanged.
int32_t ClampTotal(int64_t value)
{
    if (value > 0x7FFFFFFF)
    {
        return 0x7FFFFFFF;
    }
    if (value < -0x7FFFFFFF)
    {
        return -0x7FFFFFFF;
    }
    return static_cast<int32_t>(value);
}

// Exactly eight hex digits.
bool ParseChecksum(const VString& text, uint32_t& out)
{
    if (text.GetLength() != 8)
    {
        return false;
    }
    uint32_t value = 0;
    for (int32_t i = 0; i < 8; ++i)
    {
        const int32_t digit = HexDigitValue(text.GetText()[i]);
        if (digit < 0)
        {
            return false;
        }
        // Each digit moves the earlier ones up four bits, so "0000001F" gives 1 * 16 + 15 = 31.
        // out is written only once all the digits have proved valid.
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    out = value;
    return true;
}

// The connection a request talks over: the plain socket, or the TLS stream
// laid over it once the handshake passed.
class Wire
{
public:
    explicit Wire(platform::TcpSocket& socket) : mSocket(socket) {}

    // Has to come before the first send on a secure connection: by then the socket has been moved
    // into the stream, so both directions must go through it.
    void SetTls(platform::TlsStream* tls) { mTls = tls; }
    bool SendAll(const void* data, size_t size)
    {
        return mTls != nullptr ? mTls->SendAll(data, size) : mSocket.SendAll(data, size);
    }
    platform::NetResult Receive(void* buffer, size_t capacity, int32_t timeoutMs, size_t& received)
    {
        return mTls != nullptr ? mTls->Receive(buffer, capacity, timeoutMs, received)
                               : mSocket.Receive(buffer, capacity, timeoutMs, received);
    }

private:
    platform::TcpSocket& mSocket;
    // Null means plain traffic. The Wire owns neither socket nor stream; Run keeps both alive
    // while it is in use.
    platform::TlsStream* mTls = nullptr;
};

// StartRequest owns the job until the thread exists, then RunJob deletes it. The shared pointer
// keeps the lock alive even if the caller drops its copy.
struct HttpJob
{
    VHttpRequest request;
    std::shared_ptr<VHttpLock> lock;
};

// What one transfer left behind.
struct Transfer
{
    bool connected = false;
    // Wins over failed: both Finish methods test it first and return.
    bool timedOut = false;
    bool failed = false;
    // Set by OnHeader for a 200, or a 206 that begins where asked. Success needs this as well as a
    // whole body.
    bool statusOk = false;
    // Why it failed or timed out, for onReason; empty when it did not.
    std::string reason;
    // Offset of the first body byte in the whole resource: the part file's
    // length after an accepted 206, 0 after a 200.
    int64_t base = 0;
    VHttpReplyParser parser;
    std::vector<uint8_t> body;
};

// Good for a single Run, since the parser, the flags and the counters are not reset. It refers to
// the job's request, so it must be gone before the job is deleted.
class RequestRunner
{
public:
    explicit RequestRunner(VHttpRequest& request) : mRequest(request) {}

    void Run();

private:
    void Receive(Wire& wire);
    bool OnHeader();
    bool Flush();
    void ReportReceiving();
    void FinishText();
    void FinishDownload();
    void Fail(const std::string& reason);
    void TellReason();

    VHttpRequest& mRequest;
    Transfer mTransfer;
    bool mDownload = false;
    std::string mPartPath;
    std::string mTargetPath;
    VString mPartName;
    // Length of the part file found at the start; 0 without resume or without such a file.
    // OnHeader compares a 206 with it.
    int64_t mPartLength = 0;
    // Download bytes not yet on disk. Receive flushes them once kFlushBytes have gathered, and Run
    // writes the remainder.
    std::vector<uint8_t> mPending;
    // Number of the last progress step reported, so that a step is not reported twice.
    int64_t mLastStep = 0;
};

// Whatever goes wrong, control reaches one of the two Finish methods at the end. Errors travel
// there as flags and a reason in mTransfer, not as early returns, so the callbacks are decided in
// one place.
void RequestRunner::Run()
{
    VHttpRequest& r = mRequest;
    mDownload = !r.targetFile.IsEmpty();
    if (mDownload)
    {
        mPartName = r.targetFile + ".part";
        mTargetPath = platform::MapPath(r.targetFile.GetText());
        mPartPath = platform::MapPath(mPartName.GetText());
        if (!r.resume)
        {
            platform::DeleteFile(mPartPath);
        }
        platform::FileInfo info;
        if (r.resume && platform::GetFileInfo(mPartPath, info) && !info.isFolder)
        {
            mPartLength = static_cast<int64_t>(info.size);
        }
        Log("#### Downloading " + std::string(r.targetFile.GetText()) + " to " + mPartName.GetText());
    }
    mTransfer.base = r.resumeOffset;

    std::string name;
    uint16_t port = 80;
    std::string text;
    // A port in the host wins over the default of 443 or 80. The split is done on the request's
    // thread, so its failure is told through the callbacks and not through StartRequest's refusal.
    if (SplitHostPort(r.host, name, port, r.secure ? 443 : 80) && BuildRequest(r, text))
    {
        // Rounded up so that a tiny timeout does not turn into 0: 0.0004 s is 0.4 ms and gives 1.
        // A timeout of 0 or less gives -1, no limit.
        const int32_t timeoutMs =
            r.timeout > 0.0f ? static_cast<int32_t>(std::ceil(static_cast<double>(r.timeout) * 1000.0)) : -1;
        platform::TcpSocket socket;
        std::vector<platform::NetAddress> addresses;
        platform::NetResult connected = platform::NetResult::Error;
        if (!platform::ResolveHost(name, port, addresses))
        {
            mTransfer.reason = "host not found";
        }
        // Addresses are tried in order until one connects, each with the full timeout. Only the
        // last result is kept; without addresses it stays Error.
        for (const platform::NetAddress& address : addresses)
        {
            connected = socket.Connect(address, timeoutMs);
            if (connected == platform::NetResult::Ok)
            {
                break;
            }
        }
        Wire wire(socket);
        platform::TlsStream tls;
        if (connected == platform::NetResult::Ok && r.secure)
        {
            std::string why;
            // A std::string must not be built from a null pointer.
            const std::string caFile = r.caFile.GetText() != nullptr ? r.caFile.GetText() : "";
            // The stream takes over the socket. Its result replaces the connect result, so a
            // failed handshake skips the sending just as a failed connect does.
            connected = tls.Start(std::move(socket), name, caFile, timeoutMs, why);
            if (connected != platform::NetResult::Ok)
            {
                Log("HTTPS connection to " + name + " refused: " + why);
                mTransfer.reason = why;
            }
            wire.SetTls(&tls);
        }
        if (connected == platform::NetResult::Ok)
        {
            mTransfer.connected = true;
            if (wire.SendAll(text.data(), text.size()))
            {
                Receive(wire);
            }
            else
            {
                Fail("connection reset");
            }
            tls.Close();
            socket.Close();
        }
        else if (connected == platform::NetResult::TimedOut)
        {
            mTransfer.timedOut = true;
            mTransfer.reason = "timed out";
        }
        else if (!addresses.empty() && mTransfer.reason.empty())
        {
            // Set only when the host resolved and no closer cause, such as the handshake's, is
            // noted already.
            mTransfer.reason = "connection refused";
        }
    }
    else
    {
        mTransfer.reason = "request refused: bad host";
    }
    // Bytes that came before a break or a time-out are written too, so a later resume can build on
    // them. If an earlier flush failed, mPending is empty by now and nothing lands behind a gap.
    if (mDownload && !Flush())
    {
        mTransfer.failed = true;
    }
    r.state = 2;
    if (mDownload)
    {
        FinishDownload();
    }
    else
    {
        FinishText();
    }
}

// Reads until the parser has the whole reply, the connection ends, a limit runs out or a step
// fails. Returning with no flag set does not mean success: the Finish methods still ask the parser
// whether the body was whole.
void RequestRunner::Receive(Wire& wire)
{
    const VHttpRequest& r = mRequest;
    const int64_t timeoutTicks =
        r.timeout > 0.0f
            ? static_cast<int64_t>(static_cast<double>(r.timeout) * platform::kClockTicksPerSecond)
            : -1;
    const bool paced = r.minimumRate > 0.0f && r.rateWindow > 0.0f;
    const int64_t windowTicks =
        paced ? static_cast<int64_t>(static_cast<double>(r.rateWindow) * platform::kClockTicksPerSecond) : -1;
    // Bytes that each window has to bring: a minimumRate of 1000 over a rateWindow of 5 seconds
    // needs 5000. Pacing is off unless both settings are above 0.
    const double windowNeed =
        paced ? static_cast<double>(r.minimumRate) * static_cast<double>(r.rateWindow) : 0;
    std::vector<uint8_t> buffer(kReceiveBytes);
    std::vector<uint8_t> piece;
    int64_t lastData = platform::ClockNow();
    int64_t windowStart = lastData;
    double windowBytes = 0;
    VHttpReplyParser& parser = mTransfer.parser;
    for (;;)
    {
        const int64_t now = platform::ClockNow();
        bool limited = timeoutTicks > 0;
        // Counted from the last data, not from the start, so a long reply that keeps moving is not
        // cut off. Pacing is what catches one that only trickles.
        int64_t left = limited ? timeoutTicks - (now - lastData) : 0;
        if (paced)
        {
            if (now - windowStart >= windowTicks)
            {
                // A window is judged only after it has run its full length, and then the count
                // starts again.
                if (windowBytes < windowNeed)
                {
                    Log("#### " + std::string(r.path.GetText()) + " arrives slower than " +
                        std::to_string(static_cast<int64_t>(r.minimumRate)) + " bytes a second");
                    // Makes the expiry test below fire even for a request without a timeout. The
                    // fresh window set next cannot undo it, because the smaller of the two times
                    // is kept.
                    limited = true;
                    left = 0;
                }
                windowStart = now;
                windowBytes = 0;
            }
            const int64_t windowLeft = windowTicks - (now - windowStart);
            // Waits for whichever limit comes first: with 8 seconds of timeout and 3 of window
            // left, the wait is 3, after which the window is judged.
            left = !limited || windowLeft < left ? windowLeft : left;
            limited = true;
        }
        if (limited && left <= 0)
        {
            mTransfer.timedOut = true;
            mTransfer.reason = "timed out";
            return;
        }
        // Ticks to milliseconds, rounded up: 1500000 ticks give 2. Rounding down would give 0 in
        // the last millisecond and make the loop spin.
        const int32_t wait = limited ? static_cast<int32_t>((left + 999999) / 1000000) : -1;
        size_t got = 0;
        platform::NetResult result = wire.Receive(buffer.data(), buffer.size(), wait, got);
        if (result == platform::NetResult::TimedOut)
        {
            // The wait may have ended just at a window's edge, so the top of the loop decides
            // whether a limit has really passed.
            continue;
        }
        if (result != platform::NetResult::Ok)
        {
            // A reset counts as a broken transfer; a clean close ends the
            // reply, which is whole only when its framing says so.
            if (result == platform::NetResult::Error)
            {
                Fail("connection reset");
            }
            return;
        }
        lastData = platform::ClockNow();
        windowBytes += static_cast<double>(got);
        // Noted before Feed because one call can both finish the header and deliver body bytes.
        // OnHeader must run once, and before those bytes are stored.
        bool headerBefore = parser.IsHeaderDone();
        piece.clear();
        if (!parser.Feed(buffer.data(), got, piece))
        {
            Log(std::string("HTTP reply refused: ") + parser.GetError());
            Fail(std::string("bad reply: ") + parser.GetError());
            return;
        }
        if (!headerBefore && parser.IsHeaderDone() && !OnHeader())
        {
            mTransfer.failed = true;
            return;
        }
        if (mDownload)
        {
            mPending.insert(mPending.end(), piece.begin(), piece.end());
            if (mPending.size() >= kFlushBytes && !Flush())
            {
                mTransfer.failed = true;
                return;
            }
        }
        else
        {
            mTransfer.body.insert(mTransfer.body.end(), piece.begin(), piece.end());
            // Tested after the append, so the body can pass the limit by at most one received
            // piece before the request fails. A limit of 0 or less means none.
            if (r.maxBodyBytes > 0 && mTransfer.body.size() > static_cast<size_t>(r.maxBodyBytes))
            {
                Fail("reply larger than " + std::to_string(r.maxBodyBytes) + " bytes");
                return;
            }
        }
        ReportReceiving();
        // Ends at the last body byte the framing promises instead of waiting for a close, as a
        // server may keep the connection open.
        if (parser.IsComplete())
        {
            return;
        }
    }
}

// Judges the status before any body byte is stored, and fixes the offset at which the body
// belongs. False ends the transfer.
bool RequestRunner::OnHeader()
{
    const VHttpReplyParser& parser = mTransfer.parser;
    const int32_t status = parser.GetStatus();
    // A 206 has to begin exactly here. With 1000 bytes kept, a range from 900 would repeat 100 of
    // them and one from 1100 would leave a hole.
    const int64_t asked = mDownload ? mPartLength : mRequest.resumeOffset;
    if (status == 200)
    {
        mTransfer.base = 0;
        if (mDownload)
        {
            // The whole resource comes again: start the part file afresh.
            platform::DeleteFile(mPartPath);
        }
    }
    else if (status == 206 && parser.GetRangeStart() == asked)
    {
        mTransfer.base = asked;
    }
    else
    {
        Log("HTTP reply status " + std::to_string(status) + " for " + mRequest.path.GetText() +
            (status == 206 ? " (range not where asked)" : ""));
        Fail("HTTP " + std::to_string(status) + (status == 206 ? " for a range not asked for" : ""));
        return false;
    }
    mTransfer.statusOk = true;
    if (mDownload)
    {
        // Even an empty body leaves a part file to move into place.
        static const uint8_t kNothing = 0;
        // Also brings out an unwritable path before any body byte is collected.
        if (!platform::AppendToFile(mPartPath, &kNothing, 0))
        {
            Log("#### Cannot write " + std::string(mPartName.GetText()));
            Fail("cannot write " + std::string(mPartName.GetText()) + ": " + platform::LastFileError());
            return false;
        }
    }
    return true;
}

bool RequestRunner::Flush()
{
    if (mPending.empty())
    {
        return true;
    }
    bool written = platform::AppendToFile(mPartPath, mPending.data(), mPending.size());
    // Emptied even when the write failed. Otherwise the last Flush in Run would append the same
    // bytes again, possibly behind a portion that did reach the file.
    mPending.clear();
    if (!written)
    {
        Log("#### Cannot write " + std::string(mPartName.GetText()));
        Fail("cannot write " + std::string(mPartName.GetText()) + ": " + platform::LastFileError());
    }
    return written;
}

// Only records the failure; the caller still has to return by itself.
void RequestRunner::Fail(const std::string& reason)
{
    mTransfer.failed = true;
    // The first cause is the one worth telling.
    if (mTransfer.reason.empty())
    {
        mTransfer.reason = reason;
    }
}

// onReason has no context of its own and gets the failure context. The Finish methods call this
// ahead of onTimeout and onFailure.
void RequestRunner::TellReason()
{
    const VHttpRequest& r = mRequest;
    if (r.onReason != nullptr && !mTransfer.reason.empty())
    {
        r.onReason(mTransfer.reason.c_str(), r.failureContext);
    }
}

void RequestRunner::ReportReceiving()
{
    const VHttpRequest& r = mRequest;
    if (r.onProgress == nullptr || r.progressStep < 1)
    {
        return;
    }
    const VHttpReplyParser& parser = mTransfer.parser;
    // Whole steps received so far: with a progressStep of 1000, 2500 bytes make step 2. A piece
    // that jumps from 900 to 3100 bytes gives one report, for step 3, not three.
    int64_t steps = parser.GetReceivedBytes() / r.progressStep;
    if (steps <= mLastStep)
    {
        return;
    }
    mLastStep = steps;
    if (parser.GetFraming() == VHttpReplyParser::Framing::Sized)
    {
        r.onProgress(ClampTotal(mTransfer.base + parser.GetBodyBytes()),
                     ClampTotal(mTransfer.base + parser.GetContentLength()), r.progressContext,
                     kHttpStageReceivingSized);
    }
    else
    {
        // The total is unknown while the header is incomplete or when the reply states no length,
        // hence -1.
        r.onProgress(ClampTotal(mTransfer.base + parser.GetReceivedBytes()), -1, r.progressContext,
                     kHttpStageReceiving);
    }
}

// Ends a text request, taking the time-out first, then any failure, then success; each of the
// first two returns so that outcomes do not mix.
void RequestRunner::FinishText()
{
    const VHttpRequest& r = mRequest;
    const VHttpReplyParser& parser = mTransfer.parser;
    if (mTransfer.timedOut)
    {
        TellReason();
        if (r.onTimeout != nullptr)
        {
            r.onTimeout(r.timeoutContext);
        }
        if (r.onFailure != nullptr)
        {
            r.onFailure(r.failureContext);
        }
        return;
    }
    const bool untilClose = parser.GetFraming() == VHttpReplyParser::Framing::UntilClose;
    // The parser cannot see the end of an UntilClose body, so a close without a failure is taken
    // as its end. Other framings must have been completed.
    const bool ok =
        mTransfer.connected && !mTransfer.failed && mTransfer.statusOk && (parser.IsComplete() || untilClose);
    if (!ok)
    {
        if (mTransfer.reason.empty())
        {
            mTransfer.reason = "connection closed before the reply's end";
        }
        TellReason();
        if (r.onFailure != nullptr)
        {
            r.onFailure(r.failureContext);
        }
        return;
    }
    const int64_t length = parser.GetContentLength();
    // A base of 100 and a length of 50 expect 150. Without a length the value is base - 1, which
    // is -1 for a resource read from its start.
    const int32_t expected = ClampTotal(length >= 0 ? mTransfer.base + length : mTransfer.base - 1);
    const char* body = nullptr;
    int32_t bodyLength = 0;
    // Bytes of an UntilClose reply are held back: the callback gets null and 0 even if some
    // arrived.
    if (!untilClose && !mTransfer.body.empty())
    {
        bodyLength = static_cast<int32_t>(mTransfer.body.size());
        // The zero lets the callback read the body as a C string and is not in bodyLength. The
        // pointer is taken afterwards because push_back may move the buffer. It dies with the
        // runner, so a callback must copy what it keeps.
        mTransfer.body.push_back(0);
        body = reinterpret_cast<const char*>(mTransfer.body.data());
    }
    if (r.onReply != nullptr)
    {
        r.onReply(body, bodyLength, expected, r.replyContext);
    }
    if (r.onProgress != nullptr)
    {
        r.onProgress(ClampTotal(mTransfer.base + parser.GetBodyBytes()), expected, r.progressContext,
                     kHttpStageFinished);
    }
}

// Turns a finished transfer into a verified file in place, or into a failure. After a time-out it
// returns before any checking or renaming.
void RequestRunner::FinishDownload()
{
    const VHttpRequest& r = mRequest;
    const VHttpReplyParser& parser = mTransfer.parser;
    if (mTransfer.timedOut)
    {
        Log("#### Download of " + std::string(r.targetFile.GetText()) + " timed out");
        TellReason();
        if (r.onTimeout != nullptr)
        {
            r.onTimeout(r.timeoutContext);
        }
        if (r.onFailure != nullptr)
        {
            r.onFailure(r.failureContext);
        }
        return;
    }
    int32_t done = 0;
    int32_t total = 0;
    if (mTransfer.connected)
    {
        const int64_t length = parser.GetContentLength();
        done = ClampTotal(mTransfer.base + parser.GetBodyBytes());
        total = ClampTotal(length >= 0 ? mTransfer.base + length : mTransfer.base - 1);
    }
    // done and total are settled before the first call, so the later stages all report the same
    // numbers.
    auto progress = [&](int32_t stage)
    {
        if (r.onProgress != nullptr)
        {
            r.onProgress(done, total, r.progressContext, stage);
        }
    };

    const bool checked = !r.checksum.IsEmpty() || !r.sha256.IsEmpty();
    // A body without a length ends with the connection, so only a checksum
    // can tell a whole one from a cut one.
    const bool untilClose = parser.GetFraming() == VHttpReplyParser::Framing::UntilClose;
    bool ok = mTransfer.connected && !mTransfer.failed && mTransfer.statusOk &&
              (parser.IsComplete() || (untilClose && checked));
    if (!ok)
    {
        Log("#### Download of " + std::string(r.targetFile.GetText()) + " did not arrive whole");
        if (mTransfer.reason.empty() && mTransfer.connected)
        {
            mTransfer.reason = untilClose && mTransfer.statusOk
                                   ? "reply without a length and nothing to verify it"
                                   : "connection closed before the file's end";
        }
    }
    if (checked)
    {
        // Sent even when the transfer broke, so a caller who gave a checksum sees a verifying
        // stage followed by its result.
        progress(kHttpStageVerifying);
        int32_t stage = kHttpStageFailed;
        // Starting from ok makes a broken transfer skip the hashing, keep its own reason and end
        // as kHttpStageFailed.
        bool verified = ok;
        bool same = true;
        if (verified && !r.checksum.IsEmpty())
        {
            uint32_t wanted = 0;
            uint32_t got = 0;
            // A malformed checksum text fails here in the same way as a mismatch.
            verified = ParseChecksum(r.checksum, wanted) && ComputeFileChecksum(mPartName.GetText(), got) &&
                       got == wanted;
            uint32_t installed = 0;
            same = verified && ComputeFileChecksum(r.targetFile.GetText(), installed) && installed == got;
            if (!verified)
            {
                mTransfer.reason = "checksum does not match";
            }
        }
        if (verified && !r.sha256.IsEmpty())
        {
            std::string got;
            verified = ComputeFileSha256(mPartName.GetText(), got) &&
                       Sha256TextsMatch(r.sha256.GetText(), static_cast<size_t>(r.sha256.GetLength()), got);
            std::string installed;
            // Stays true only while each digest given also matches the installed file. If that
            // file cannot be hashed, the download counts as changed.
            same =
                same && verified && ComputeFileSha256(r.targetFile.GetText(), installed) && installed == got;
            if (!verified)
            {
                mTransfer.reason = "SHA-256 digest does not match";
            }
        }
        if (verified)
        {
            stage = same ? kHttpStageVerifiedSame : kHttpStageVerifiedChanged;
        }
        else if (ok)
        {
            Log("#### Checksum mismatch for " + std::string(r.targetFile.GetText()));
            // Reached only by a whole transfer whose content is wrong; clearing ok keeps it from
            // replacing the target.
            ok = false;
        }
        progress(stage);
    }
    else if (!ok)
    {
        progress(kHttpStageFailed);
    }

    if (ok)
    {
        Log("#### Renaming " + std::string(mPartName.GetText()) + " to " + r.targetFile.GetText() +
            " (or deferring)");
        if (r.onRename != nullptr)
        {
            // The callback takes over the move. It returns no result here, so ok stays true
            // whatever it does.
            r.onRename(r.targetFile, mPartName);
        }
        else if (!platform::ReplaceFile(mPartPath, mTargetPath))
        {
            Log("#### Cannot replace " + std::string(r.targetFile.GetText()));
            mTransfer.reason =
                "cannot write " + std::string(r.targetFile.GetText()) + ": " + platform::LastFileError();
            ok = false;
        }
    }
    if (!ok)
    {
        TellReason();
    }
    if (!ok && r.onFailure != nullptr)
    {
        r.onFailure(r.failureContext);
    }
    if (r.onReply != nullptr)
    {
        // Comes after a failure too: for a download this call means finished, not succeeded.
        r.onReply(nullptr, 0, total, r.replyContext);
    }
    progress(kHttpStageFinished);
}

// Thread entry, and owner of the job. If the lock cannot be had, onReason is the one callback
// made, and the job is freed and counted out as usual.
uint32_t RunJob(void* data)
{
    HttpJob* job = static_cast<HttpJob*>(data);
    if (VCoreApp* app = VCoreApp::GetInstance())
    {
        app->Notify();
    }
    const bool locked = job->lock->Acquire();
    if (!locked && job->request.onReason != nullptr)
    {
        job->request.onReason("request refused: another download holds its lock",
                              job->request.failureContext);
    }
    if (locked)
    {
        Log("Grabbed mutex (" + std::string(job->request.path.GetText()) + ")");
        {
            // The inner scope destroys the runner, with its buffers and its reference to the
            // request, before the lock is released and the job deleted.
            RequestRunner runner(job->request);
            runner.Run();
        }
        Log("Released mutex (" + std::string(job->request.path.GetText()) + ")");
        job->lock->Release();
    }
    // Deleted before the count drops, so once WaitUntilIdle returns true the request copy and its
    // hold on the lock are gone.
    delete job;
    std::lock_guard<platform::Mutex> guard(GlobalMutex());
    --gRunning;
    return 0;
}

} // namespace

// The checks run on the caller's thread, which is why a refusal is immediate. After that the
// callbacks come on the new thread, possibly before this method has returned.
std::shared_ptr<VHttpLock> VHttpMgr::StartRequest(VHttpRequest& request, std::string* refusal)
{
    GlobalMutex();
    auto refuse = [refusal](const char* why)
    {
        Log(std::string("HTTP request refused: ") + why);
        if (refusal != nullptr)
        {
            *refusal = why;
        }
        return nullptr;
    };
    // Built only as a test and thrown away; Run builds the text again from the job's copy.
    std::string probe;
    if (!BuildRequest(request, probe))
    {
        return refuse("bad method or a line break in its header texts");
    }
    if (request.resumeOffset < 0)
    {
        return refuse("negative range start");
    }
    if (!request.targetFile.IsEmpty() && !IsSafeTargetPath(request.targetFile))
    {
        return refuse("target path with \"..\" or control bytes");
    }
    std::shared_ptr<VHttpLock> lock = request.mutex ? request.mutex : VHttpLock::MakeLocal();
    // Kept in the caller's object, so starting the same request again reuses the lock and the
    // second thread waits for the first.
    request.mutex = lock;

    HttpJob* job = new HttpJob{request, lock};
    {
        std::lock_guard<platform::Mutex> guard(GlobalMutex());
        // Counted before the thread exists. Otherwise WaitUntilIdle could report idle during the
        // start, or a quick thread could take the count below zero.
        ++gRunning;
    }
    VThreadTagger* threads = VThreadTagger::GetInstance();
    if (threads == nullptr || !threads->CreateThread("HTTP Thread", RunJob, job))
    {
        // No thread took the job over, so it is still owned here and the count has to be taken
        // back.
        delete job;
        {
            std::lock_guard<platform::Mutex> guard(GlobalMutex());
            --gRunning;
        }
        return refuse("no thread for it");
    }
    return lock;
}

void VHttpMgr::EncodeForm(WebForm& form, VString& out)
{
    std::string body;
    const VMap<VString, VString>& fields = form.GetFields();
    for (auto it = fields.Begin(); it.IsValid(); it.Next())
    {
        // Each field adds at least "=", so body is empty only before the first one. Fields a=1 and
        // b=2 give "a=1&b=2".
        if (!body.empty())
        {
            body += '&';
        }
        const VString& name = it.node->key;
        const VString& value = it.node->value;
        body += PercentEncode(reinterpret_cast<const uint8_t*>(name.GetText()), name.GetLength()).GetText();
        body += '=';
        body += PercentEncode(reinterpret_cast<const uint8_t*>(value.GetText()), value.GetLength()).GetText();
    }
    // Has to follow the loop, whose name and value refer into the form's own nodes.
    form.ClearFields();
    out = VString(body.c_str(), static_cast<int32_t>(body.size()));
}

int32_t VHttpMgr::GetRunningCount()
{
    std::lock_guard<platform::Mutex> guard(GlobalMutex());
    return gRunning;
}

// Polls the count, so requests started meanwhile prolong the wait. Do not call it from a request's
// callback: that request is still counted, and without a limit the wait would not end.
bool VHttpMgr::WaitUntilIdle(int32_t timeoutMilliseconds)
{
    const int64_t start = platform::ClockNow();
    for (;;)
    {
        // Tested before the time, so a timeout of 0 works as a single check.
        if (GetRunningCount() == 0)
        {
            return true;
        }
        // Milliseconds become clock ticks: 250 gives 250000000.
        if (timeoutMilliseconds >= 0 &&
            platform::ClockNow() - start >= static_cast<int64_t>(timeoutMilliseconds) * 1000000)
        {
            return false;
        }
        platform::SleepMilliseconds(2);
    }
}
