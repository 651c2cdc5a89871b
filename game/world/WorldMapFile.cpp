// WorldMap: reading the campaign's map file into the room table.
#include "game/world/WorldMap.h"

#include "foundation/VLog.h"
#include "foundation/VStreamMgr.h"
#include "platform/System.h"
#include "worldfiles/MapFile.h"

#include <memory>
#include <string>
#include <utility>

namespace
{

// The two warnings of a file made for another version or room size; the
// answers change nothing.
void WarnAboutHeader(const MapFileHeader& header)
{
    // Either number being different is enough, so 4.3 and 5.4 both bring up the box.
    if (header.Major != 4 || header.Minor != 4)
    {
        platform::System::Get().ShowMessageBox(
            "Error",
            "File version mismatch.\nExpected v4.4, got v" + std::to_string(header.Major) + "." +
                std::to_string(header.Minor) + ".\nMay not load properly.",
            platform::MessageIcon::None, platform::MessageButtons::OkCancel);
    }
    if (header.Width != MapRoom::kWidth || header.Height != MapRoom::kHeight)
    {
        platform::System::Get().ShowMessageBox(
            "Warning",
            "Map dimensions mismatch.\nExpected (32, 26), got (" + std::to_string(header.Width) + ", " +
                std::to_string(header.Height) + ").\nMay not load properly.",
            platform::MessageIcon::Warning, platform::MessageButtons::Ok);
    }
}

} // namespace

// Parses into a local MapFileContents and moves the result into the map only after the whole read
// succeeds, so a damaged file cannot leave half a map behind.
void WorldMap::ReadMapFile(const char* path)
{
    // A map without a file has no rooms: the last map's must not stay behind.
    Clear();
    // Clear leaves the regions and the remap table alone, so they are emptied here.
    Regions.RemoveAll();
    SubpaletteRemap.Clear();
    if (path == nullptr || path[0] == 0)
    {
        return;
    }
    VStreamMgr* streams = VStreamMgr::GetInstance();
    char* buffer = nullptr;
    int64_t size = 0;
    if (streams == nullptr || !streams->ReadFile(path, &buffer, &size))
    {
        VLog::Log("WorldMap: the map file " + std::string(path) + " cannot be opened; the map stays empty");
        return;
    }
    // Takes ownership of the buffer ReadFile handed out, so every path below frees it.
    std::unique_ptr<char[]> bytes(buffer);
    MapFileContents contents;
    std::string error;
    const bool read =
        MapFile::Read(reinterpret_cast<const uint8_t*>(bytes.get()), static_cast<std::size_t>(size), contents, error);
    // The raw bytes are no longer needed once parsed, so they go before any message box is shown.
    bytes.reset();
    // Tested apart from the read's result: a file damaged after its header still gets the version
    // and size warnings before the log line.
    if (contents.HeaderRead)
    {
        WarnAboutHeader(contents.Header);
    }
    if (!read)
    {
        VLog::Log("WorldMap: the map file " + std::string(path) + " is damaged (" + error + "); the map stays empty");
        return;
    }
    Rooms = std::move(contents.Rooms);
    // Pointer, count and capacity are exchanged together so that each array still describes its
    // own storage; no region is copied.
    std::swap(Regions.items, contents.Regions.items);
    std::swap(Regions.count, contents.Regions.count);
    std::swap(Regions.capacity, contents.Regions.capacity);
    SubpaletteRemap = std::move(contents.SubpaletteRemap);
}
