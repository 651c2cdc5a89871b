// MapFile: the binary map file of a campaign, read from and written to bytes.
//
// Little-endian, no padding; a text is an i32 byte count and its bytes. The
// current version is 4.4; older files lack fields added since (a field "from
// M.m" is there when the major version is above M, or equal with a minor of
// at least m). Reading checks every count and length against the bytes left
// and the limits below, so damaged bytes stop the read with a reason instead
// of being trusted.
#pragma once

#include "foundation/VArray.h"
#include "foundation/VMap.h"
#include "worldfiles/MapFileInstance.h"
#include "worldfiles/MapRegion.h"
#include "worldfiles/MapRoom.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct MapFileHeader
{
    uint8_t Major = 4;
    uint8_t Minor = 4;
    // Cells per room across and down, and layers per cell position.
    int32_t Width = MapRoom::kWidth;
    int32_t Height = MapRoom::kHeight;
    int32_t Layers = MapRoom::kLayers;
    int32_t RoomCount = 0;

    // The file carries the fields added in version major.minor.
    bool IsAtLeast(int32_t major, int32_t minor) const
    {
        return Major > major || (Major == major && Minor >= minor);
    }
};

// What one map file holds, as the game stores it.
struct MapFileContents
{
    MapFileHeader Header;
    // The header's version and sizes were read and sane (a failed read may
    // still have them).
    bool HeaderRead = false;
    // A room listed twice keeps one entry: the later listing overwrites its
    // cells and exits and adds its instances.
    MapRoomTable Rooms;
    VArray<MapRegion> Regions;
    // Key file a + 1 -> file b + 1.
    VMap<int32_t, int32_t> SubpaletteRemap;
    // Every instance record in file order (the room's InstanceIds hold their ids).
    std::vector<MapFileInstance> Instances;

    // Appends the record and its id to the room (created when absent).
    void AddInstance(const MapFileInstance& instance);
};

class MapFile
{
public:
    // Limits past which a file is taken as damaged.
    static constexpr int32_t kMaxRooms = 4096;
    static constexpr int32_t kMaxCellsPerSide = 1024;
    static constexpr int32_t kMaxLayers = 16;
    static constexpr int32_t kMaxInstancesPerRoom = 65536;
    static constexpr int32_t kMaxRegions = 65536;
    static constexpr int32_t kMaxRemapPairs = 65536;
    // Names (instance texts, exit targets) and region properties.
    static constexpr uint32_t kMaxNameLength = 1023;
    static constexpr uint32_t kMaxPropertiesLength = 65536;
    // What a 2.x file holds between its rooms and its regions.
    static constexpr std::size_t kVersion2Gap = 3072;

    // Reads a whole file. On damage returns false with error saying what and
    // where ("room 3: instance count 900000 is more than the bytes left"),
    // and out empty but for the header when that was read. Bytes after the
    // last field are ignored.
    static bool Read(const uint8_t* data, std::size_t size, MapFileContents& out, std::string& error);

    // What the writer puts in the cells of a file's rooms that lie outside
    // the 32 x 26 room or past its three layers (a reader drops them).
    static constexpr MapCell kPaddingCell{127, 127, 3, 0, 0};

    // The file of the contents in the version and room size of
    // contents.Header, rooms in key order, each with the Instances listed
    // under it. A room size other than 32 x 26 x 3 is centred as the reader
    // centres it (kPaddingCell around it). Fields the version does not carry
    // are left out. False with a reason when a value
    // does not fit its field or a text is longer than the limits allow.
    static bool Write(const MapFileContents& contents, std::string& out, std::string& error);
};
