// PatchHttpDownloader: the patcher's downloads through the engine's HTTP
// client, each holding its file's lock for the whole transfer.
#pragma once

#include "patcher/PatchDownloader.h"

class PatchHttpDownloader : public PatchDownloader
{
public:
    // How long a download waits for its file's lock (another patcher run may
    // hold it) before it gives up without any report.
    static constexpr int32_t kLockWaitMilliseconds = 30000;

    bool Start(PatchFileRecord& record, const PatchDownloadSpec& spec) override;
    void WaitUntilRunningBelow(int32_t count) override;
    void WaitForAll() override;
};
