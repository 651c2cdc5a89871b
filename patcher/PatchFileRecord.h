// PatchFileRecord: one file of the patch list and what its downloads have
// reported so far.
//
// The progress fields are written by the download threads under the run's
// console lock and read by the main thread once every download has ended.
#pragma once

#include "foundation/VString.h"

#include <cstdint>
#include <string>

class PatchRun;

enum PatchFileResult : int32_t
{
    kPatchResultNone = 0,
    kPatchResultFailed = 1,
    kPatchResultMatched = 2,
    kPatchResultUnchanged = 3,
};

struct PatchFileRecord
{
    // Name below the local folder; also the final name of the file.
    VString local;
    // Name below the server folder.
    VString remote;
    // Expected checksum as listed (checked only when not empty).
    VString checksum;
    // Expected SHA-256 digest as listed (checked only when not empty).
    VString sha256;
    // Position among the accepted files: its console rows and its lock.
    int32_t index = 0;
    // bytesDone / size as of the last report that knew the size.
    float fraction = 0.0f;
    int32_t result = kPatchResultNone;
    // Total size in bytes; -1 while unknown.
    int32_t size = -1;
    // Bytes held in the part file as last reported.
    int32_t bytesDone = 0;
    // The last finished download failed and held fewer bytes than the total.
    bool incomplete = false;

    // The run the record belongs to (the download callbacks reach it this way).
    PatchRun* run = nullptr;
    // The part file is whole and verified (or the list gives no checksum) as
    // of its latest download; only then may it be moved into place.
    bool arrived = false;
    // Per pass: a download was started, it reported its end, it failed.
    bool requested = false;
    bool ended = false;
    bool failed = false;
    // The latest download timed out (or never started): the next pass asks again.
    bool timedOut = false;
    // Why the latest download failed, in words; empty when it did not.
    std::string reason;
    // The request path on the server, encoded.
    VString requestPath;
};
