// PatchDownloader: starts the download of one listed file and waits for all
// of them. The run uses the HTTP client's (PatchHttpDownloader); tests hand
// in their own.
#pragma once

#include "foundation/VString.h"
#include "patcher/PatchFileRecord.h"

#include <cstdint>
#include <string>

// What one download asks for.
struct PatchDownloadSpec
{
    // Lock file held for the whole download, so two downloads of one file
    // never overlap, also across patcher runs.
    std::string lockPath;
    VString host;
    VString path;
    VString referer;
    // The final name; the bytes go to this name followed by ".part".
    VString target;
    VString checksum;
    VString sha256;
    bool resume = false;
    int32_t rangeStart = 0;
    float timeoutSeconds = 10.0f;
    // The slowest pace a transfer may keep over each window before it
    // counts as timed out.
    float minimumRate = 0.0f;
    float rateWindowSeconds = 0.0f;
    int32_t progressStep = 4096;
    VString user;
    VString password;
};

class PatchDownloader
{
public:
    virtual ~PatchDownloader() = default;

    // Starts the download; its reports arrive through the PatchRun
    // callbacks with the record as context. False when nothing was started
    // (no report will come but the reason, PatchRun::OnPatchDownloadReason).
    virtual bool Start(PatchFileRecord& record, const PatchDownloadSpec& spec) = 0;

    // Returns once fewer than count started downloads are running.
    virtual void WaitUntilRunningBelow(int32_t count) = 0;

    // Returns once no started download is running any more.
    virtual void WaitForAll() = 0;
};
