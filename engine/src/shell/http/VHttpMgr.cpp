// The request threads: connect, send, receive, frame the reply, write and
// verify downloads, and call back in a fixed order.
#include "shell/http/VHttpMgr.h"

#include "foundation/FileUtils.h"
#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "foundation/VThreadTagger.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Mutex.h"
#include "platform/TcpSocket.h"
#include "platform/Thread.h"
#include "shell/http/HttpEncoding.h"
#include "shell/http/HttpRequestText.h"
#include "shell/http/VHttpReplyParser.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{

constexpr size_t kReceiveBytes = 16 * 1024;
// Downloads reach the disk in pieces of about this size.
constexpr size_t kFlushBytes = 256 * 1024;

// Never destroyed: detached request threads may still use it at exit.
platform::Mutex& GlobalMutex()
{
    static platform::Mutex* mutex = new platform::Mutex(platform::Mutex::Kind::Recursive);
    return *mutex;
}

int32_t gRunning = 0;

void Log(const std::string& text)
{
    VLog::Log(text);
}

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
        char c = text.GetText()[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
        {
            digit = static_cast<uint32_t>(c - '0');
        }
        else if (c >= 'a' && c <= 'f')
        {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        }
        else if (c >= 'A' && c <= 'F')
        {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        }
        else
        {
            return false;
        }
        value = value << 4 | digit;
    }
    out = value;
    return true;
}

struct HttpJob
{
    VHttpRequest request;
    std::shared_ptr<VHttpLock> lock;
};

// What one transfer left behind.
struct Transfer
{
    bool connected = false;
    bool timedOut = false;
    bool failed = false;
    bool statusOk = false;
    // Offset of the first body byte in the whole resource: the part file's
    // length after an accepted 206, 0 after a 200.
    int64_t base = 0;
    VHttpReplyParser parser;
    std::vector<uint8_t> body;
};

class RequestRunner
{
public:
    explicit RequestRunner(VHttpRequest& request) : mRequest(request) {}

    void Run();

private:
    void Receive(platform::TcpSocket& socket);
    bool OnHeader();
    bool Flush();
    void ReportReceiving();
    void FinishText();
    void FinishDownload();

    VHttpRequest& mRequest;
    Transfer mTransfer;
    bool mDownload = false;
    std::string mPartPath;
    std::string mTargetPath;
    VString mPartName;
    int64_t mPartLength = 0;
    std::vector<uint8_t> mPending;
    int64_t mLastStep = 0;
};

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
    if (SplitHostPort(r.host, name, port) && BuildRequest(r, text))
    {
        const int32_t timeoutMs =
            r.timeout > 0.0f ? static_cast<int32_t>(std::ceil(static_cast<double>(r.timeout) * 1000.0)) : -1;
        platform::TcpSocket socket;
        platform::NetResult connected = socket.Connect(name, port, timeoutMs);
        if (connected == platform::NetResult::Ok)
        {
            mTransfer.connected = true;
            if (socket.SendAll(text.data(), text.size()))
            {
                Receive(socket);
            }
            else
            {
                mTransfer.failed = true;
            }
            socket.Close();
        }
        else if (connected == platform::NetResult::TimedOut)
        {
            mTransfer.timedOut = true;
        }
    }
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

void RequestRunner::Receive(platform::TcpSocket& socket)
{
    const VHttpRequest& r = mRequest;
    const int64_t timeoutTicks =
        r.timeout > 0.0f
            ? static_cast<int64_t>(static_cast<double>(r.timeout) * platform::kClockTicksPerSecond)
            : -1;
    std::vector<uint8_t> buffer(kReceiveBytes);
    std::vector<uint8_t> piece;
    int64_t lastData = platform::ClockNow();
    VHttpReplyParser& parser = mTransfer.parser;
    for (;;)
    {
        int32_t wait = -1;
        if (timeoutTicks > 0)
        {
            int64_t left = timeoutTicks - (platform::ClockNow() - lastData);
            if (left <= 0)
            {
                mTransfer.timedOut = true;
                return;
            }
            wait = static_cast<int32_t>((left + 999999) / 1000000);
        }
        size_t got = 0;
        platform::NetResult result = socket.Receive(buffer.data(), buffer.size(), wait, got);
        if (result == platform::NetResult::TimedOut)
        {
            continue;
        }
        if (result != platform::NetResult::Ok)
        {
            // A reset counts as a broken transfer; a clean close ends the
            // reply, which is whole only when its framing says so.
            if (result == platform::NetResult::Error)
            {
                mTransfer.failed = true;
            }
            return;
        }
        lastData = platform::ClockNow();
        bool headerBefore = parser.IsHeaderDone();
        piece.clear();
        if (!parser.Feed(buffer.data(), got, piece))
        {
            Log(std::string("HTTP reply refused: ") + parser.GetError());
            mTransfer.failed = true;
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
        }
        ReportReceiving();
        if (parser.IsComplete())
        {
            return;
        }
    }
}

bool RequestRunner::OnHeader()
{
    const VHttpReplyParser& parser = mTransfer.parser;
    const int32_t status = parser.GetStatus();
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
        return false;
    }
    mTransfer.statusOk = true;
    if (mDownload)
    {
        // Even an empty body leaves a part file to move into place.
        static const uint8_t kNothing = 0;
        if (!platform::AppendToFile(mPartPath, &kNothing, 0))
        {
            Log("#### Cannot write " + std::string(mPartName.GetText()));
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
    mPending.clear();
    if (!written)
    {
        Log("#### Cannot write " + std::string(mPartName.GetText()));
    }
    return written;
}

void RequestRunner::ReportReceiving()
{
    const VHttpRequest& r = mRequest;
    if (r.onProgress == nullptr || r.progressStep < 1)
    {
        return;
    }
    const VHttpReplyParser& parser = mTransfer.parser;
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
        r.onProgress(ClampTotal(mTransfer.base + parser.GetReceivedBytes()), -1, r.progressContext,
                     kHttpStageReceiving);
    }
}

void RequestRunner::FinishText()
{
    const VHttpRequest& r = mRequest;
    const VHttpReplyParser& parser = mTransfer.parser;
    if (mTransfer.timedOut)
    {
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
    const bool ok =
        mTransfer.connected && !mTransfer.failed && mTransfer.statusOk && (parser.IsComplete() || untilClose);
    if (!ok)
    {
        if (r.onFailure != nullptr)
        {
            r.onFailure(r.failureContext);
        }
        return;
    }
    const int64_t length = parser.GetContentLength();
    const int32_t expected = ClampTotal(length >= 0 ? mTransfer.base + length : mTransfer.base - 1);
    const char* body = nullptr;
    int32_t bodyLength = 0;
    if (!untilClose && !mTransfer.body.empty())
    {
        bodyLength = static_cast<int32_t>(mTransfer.body.size());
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

void RequestRunner::FinishDownload()
{
    const VHttpRequest& r = mRequest;
    const VHttpReplyParser& parser = mTransfer.parser;
    if (mTransfer.timedOut)
    {
        Log("#### Download of " + std::string(r.targetFile.GetText()) + " timed out");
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
    auto progress = [&](int32_t stage)
    {
        if (r.onProgress != nullptr)
        {
            r.onProgress(done, total, r.progressContext, stage);
        }
    };

    bool ok = mTransfer.connected && !mTransfer.failed && mTransfer.statusOk && parser.IsComplete();
    if (!ok)
    {
        Log("#### Download of " + std::string(r.targetFile.GetText()) + " did not arrive whole");
    }
    if (!r.checksum.IsEmpty())
    {
        progress(kHttpStageVerifying);
        int32_t stage = kHttpStageFailed;
        uint32_t wanted = 0;
        uint32_t got = 0;
        if (ok && ParseChecksum(r.checksum, wanted) && ComputeFileChecksum(mPartName.GetText(), got) &&
            got == wanted)
        {
            uint32_t installed = 0;
            stage = ComputeFileChecksum(r.targetFile.GetText(), installed) && installed == got
                        ? kHttpStageVerifiedSame
                        : kHttpStageVerifiedChanged;
        }
        else if (ok)
        {
            Log("#### Checksum mismatch for " + std::string(r.targetFile.GetText()));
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
            r.onRename(r.targetFile, mPartName);
        }
        else if (!platform::ReplaceFile(mPartPath, mTargetPath))
        {
            Log("#### Cannot replace " + std::string(r.targetFile.GetText()));
            ok = false;
        }
    }
    if (!ok && r.onFailure != nullptr)
    {
        r.onFailure(r.failureContext);
    }
    if (r.onReply != nullptr)
    {
        r.onReply(nullptr, 0, total, r.replyContext);
    }
    progress(kHttpStageFinished);
}

uint32_t RunJob(void* data)
{
    HttpJob* job = static_cast<HttpJob*>(data);
    if (VCoreApp* app = VCoreApp::GetInstance())
    {
        app->Notify();
    }
    if (job->lock->Acquire())
    {
        Log("Grabbed mutex (" + std::string(job->request.path.GetText()) + ")");
        {
            RequestRunner runner(job->request);
            runner.Run();
        }
        Log("Released mutex (" + std::string(job->request.path.GetText()) + ")");
        job->lock->Release();
    }
    delete job;
    std::lock_guard<platform::Mutex> guard(GlobalMutex());
    --gRunning;
    return 0;
}

} // namespace

std::shared_ptr<VHttpLock> VHttpMgr::StartRequest(VHttpRequest& request)
{
    GlobalMutex();
    std::string probe;
    if (!BuildRequest(request, probe))
    {
        Log("HTTP request refused: bad method or a line break in its header texts");
        return nullptr;
    }
    if (request.resumeOffset < 0 || (!request.targetFile.IsEmpty() && !IsSafeTargetPath(request.targetFile)))
    {
        Log("HTTP request refused: bad offset or target path");
        return nullptr;
    }
    std::shared_ptr<VHttpLock> lock = request.mutex ? request.mutex : VHttpLock::MakeLocal();
    request.mutex = lock;

    HttpJob* job = new HttpJob{request, lock};
    {
        std::lock_guard<platform::Mutex> guard(GlobalMutex());
        ++gRunning;
    }
    VThreadTagger* threads = VThreadTagger::GetInstance();
    if (threads == nullptr || !threads->CreateThread("HTTP Thread", RunJob, job))
    {
        delete job;
        std::lock_guard<platform::Mutex> guard(GlobalMutex());
        --gRunning;
        return nullptr;
    }
    return lock;
}

void VHttpMgr::EncodeForm(WebForm& form, VString& out)
{
    std::string body;
    const VMap<VString, VString>& fields = form.GetFields();
    for (auto it = fields.Begin(); it.IsValid(); it.Next())
    {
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
    form.ClearFields();
    out = VString(body.c_str(), static_cast<int32_t>(body.size()));
}

int32_t VHttpMgr::GetRunningCount()
{
    std::lock_guard<platform::Mutex> guard(GlobalMutex());
    return gRunning;
}

bool VHttpMgr::WaitUntilIdle(int32_t timeoutMilliseconds)
{
    const int64_t start = platform::ClockNow();
    for (;;)
    {
        if (GetRunningCount() == 0)
        {
            return true;
        }
        if (timeoutMilliseconds >= 0 &&
            platform::ClockNow() - start >= static_cast<int64_t>(timeoutMilliseconds) * 1000000)
        {
            return false;
        }
        platform::SleepMilliseconds(2);
    }
}
