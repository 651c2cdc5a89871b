// Settings files: reads that tell a missing file from an unreadable one, and
// writes that replace the old file only once the new one is complete.
#include "foundation/SettingsFile.h"

#include "foundation/FileUtils.h"
#include "platform/Files.h"

#include <cstdint>
#include <vector>

SettingsRead ReadSettingsFile(const char* path, std::string& out)
{
    out.clear();
    if (path == nullptr || path[0] == 0)
    {
        return SettingsRead::Unreadable;
    }
    const std::string real = platform::MapPath(path);
    platform::FileInfo info;
    if (!platform::GetFileInfo(real, info))
    {
        return SettingsRead::Missing;
    }
    std::vector<std::uint8_t> bytes;
    if (info.isFolder || !platform::ReadWholeFile(real, bytes))
    {
        return SettingsRead::Unreadable;
    }
    out.assign(bytes.begin(), bytes.end());
    return SettingsRead::Read;
}

bool WriteSettingsFile(const char* path, const std::string& bytes)
{
    return WriteFileReplacing(path, bytes, ".tmp");
}
