// Fuzz target: the readers of one save file that leave the manager alone,
// ReadSaveTime and ReadRecord, on the file and on its backup.
#include "foundation/SaveRecord.h"
#include "foundation/VSaveMgr.h"
#include "platform/Files.h"

#include "ScratchFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

std::filesystem::path SystemPath(VSaveMgr& mgr, bool backup)
{
    VString path;
    if (!mgr.GetFilePath(path, Id("slot1"), Id("fuzz"), backup))
    {
        std::abort();
    }
    return platform::MapPath(path.GetText());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
    {
        return 0;
    }
    RequireUserRoot();
    // These readers leave the manager alone, so one serves every input.
    static VSaveMgr mgr;
    // The first byte says whether the backup holds the bytes and the file is cut short.
    const bool toBackup = size > 0 && (data[0] & 1) != 0;
    static const std::filesystem::path file = SystemPath(mgr, false);
    static const std::filesystem::path backup = SystemPath(mgr, true);
    WriteScratchFile(file, data, toBackup ? size / 2 : size);
    std::error_code ec;
    std::filesystem::remove(backup, ec);
    if (toBackup)
    {
        WriteScratchFile(backup, data, size);
    }
    mgr.ReadSaveTime(Id("slot1"), Id("fuzz"));
    SaveRecord record;
    SaveVersionInfo info;
    mgr.ReadRecord(record, VSaveMgr::kSummaryKey, Id("slot1"), Id("fuzz"), HashedString(), &info);
    const uint32_t key = size >= 5 ? static_cast<uint32_t>(data[1] | (data[2] << 8) | (data[3] << 16)) |
                                         (static_cast<uint32_t>(data[4]) << 24)
                                   : 1u;
    mgr.ReadRecord(record, key, Id("slot1"), Id("fuzz"), Id("Checkpoint"), &info);
    mgr.HasSummary(Id("slot1"), Id("fuzz"), HashedString(), &info);
    // They leave it empty.
    if (mgr.GetPackageCount() != 1 || mgr.GetKeyCounter() != VSaveMgr::kFirstCounterKey)
    {
        std::abort();
    }
    return 0;
}
