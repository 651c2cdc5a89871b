// Patch downloads through VHttpMgr, with per-user lock files.
#include "patcher/http/PatchHttpDownloader.h"

#include "foundation/VThreadTagger.h"
#include "patcher/PatchRun.h"
#include "platform/FileLock.h"
#include "platform/Thread.h"
#include "shell/http/VHttpLock.h"
#include "shell/http/VHttpMgr.h"
#include "shell/http/VHttpRequest.h"

#include <memory>
#include <string>

namespace
{
// The file's lock, shared by every process of the user that patches.
class PatchFileLock : public VHttpLock
{
public:
    explicit PatchFileLock(std::string path) : mPath(std::move(path)) {}

    bool Acquire() override
    {
        if (!mLock.Open(mPath))
        {
            return false;
        }
        constexpr uint32_t kStep = 50;
        for (int32_t waited = 0; waited <= PatchHttpDownloader::kLockWaitMilliseconds;
             waited += static_cast<int32_t>(kStep))
        {
            if (mLock.TryLock())
            {
                return true;
            }
            platform::SleepMilliseconds(kStep);
        }
        mLock.Close();
        return false;
    }

    void Release() override { mLock.Close(); }

private:
    std::string mPath;
    platform::FileLock mLock;
};
} // namespace

bool PatchHttpDownloader::Start(PatchFileRecord& record, const PatchDownloadSpec& spec)
{
    VHttpRequest request;
    request.state = 1;
    if (!spec.lockPath.empty())
    {
        request.mutex = std::make_shared<PatchFileLock>(spec.lockPath);
    }
    request.method = kHttpGet;
    request.host = spec.host;
    request.path = spec.path;
    request.referer = spec.referer;
    request.targetFile = spec.target;
    request.checksum = spec.checksum;
    request.sha256 = spec.sha256;
    request.resume = spec.resume;
    request.resumeOffset = spec.rangeStart;
    request.timeout = spec.timeoutSeconds;
    request.minimumRate = spec.minimumRate;
    request.rateWindow = spec.rateWindowSeconds;
    request.progressStep = spec.progressStep;
    request.progressContext = &record;
    request.replyContext = &record;
    request.timeoutContext = &record;
    request.failureContext = &record;
    request.onReply = &PatchRun::OnPatchDownloadDone;
    request.onProgress = &PatchRun::OnPatchDownloadProgress;
    request.onRename = &PatchRun::OnPatchDownloadRename;
    request.onTimeout = &PatchRun::OnPatchDownloadTimeout;
    request.onFailure = &PatchRun::OnPatchDownloadFailure;
    request.onReason = &PatchRun::OnPatchDownloadReason;
    request.user = spec.user;
    request.password = spec.password;
    std::string refusal;
    if (VHttpMgr::StartRequest(request, &refusal) == nullptr)
    {
        PatchRun::OnPatchDownloadReason(("request refused: " + refusal).c_str(), &record);
        return false;
    }
    return true;
}

void PatchHttpDownloader::WaitUntilRunningBelow(int32_t count)
{
    // The patcher's requests are the only ones of the process.
    while (VHttpMgr::GetRunningCount() >= count)
    {
        platform::SleepMilliseconds(5);
    }
}

void PatchHttpDownloader::WaitForAll()
{
    VHttpMgr::WaitUntilIdle(-1);
    if (VThreadTagger* threads = VThreadTagger::GetExisting())
    {
        threads->WaitForThreadCount(1, 0.0f);
    }
}
