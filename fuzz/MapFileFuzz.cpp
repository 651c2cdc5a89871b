// Fuzz target: the map file reader, every version the bytes name; what it
// reads must write and read back the same.
#include "worldfiles/MapFile.h"

#include "ExactCopy.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

// Reads a map, writes it and reads it back, aborting on any difference it looks for, while a clean
// refusal just ends the run. Rooms are matched by key, so their order in the tables does not
// matter; equal counts at both levels let a one-way walk over the first table also rule out extra
// rooms in the second. Regions are matched by position instead.
bool SameRooms(const MapRoomTable& a, const MapRoomTable& b)
{
    if (a.GetCount() != b.GetCount())
    {
        return false;
    }
    for (auto column = a.Begin(); column.IsValid(); column.Next())
    {
        const MapRoomColumn& other = b.GetOrEmpty(column.node->key);
        if (other.GetCount() != column.node->value.GetCount())
        {
            return false;
        }
        for (auto row = column.node->value.Begin(); row.IsValid(); row.Next())
        {
            const MapRoom* room = &row.node->value;
            const auto* found = other.Find(row.node->key);
            // Cells are compared by value, but instance ids only by how many there are.
            if (found == nullptr || found->value.Cells != room->Cells ||
                found->value.InstanceIds.count != room->InstanceIds.count)
            {
                return false;
            }
            for (int32_t side = 0; side < MapRoom::kExitCount; ++side)
            {
                if (!(found->value.Exits[side] == room->Exits[side]))
                {
                    return false;
                }
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Exactly the bytes given, so a read past them is caught.
    const std::unique_ptr<char[]> bytes = ExactCopy(data, size);
    const uint8_t* exact = reinterpret_cast<const uint8_t*>(bytes.get());
    MapFileContents map;
    std::string error;
    if (!MapFile::Read(exact, size, map, error))
    {
        // A refusal must give a reason and leave no rooms, regions or instances from a partial
        // read.
        if (error.empty() || !map.Rooms.IsEmpty() || map.Regions.count != 0 || !map.Instances.empty())
        {
            std::abort();
        }
        return 0;
    }
    std::string written;
    // Whatever the reader accepts, the writer must accept too.
    if (!MapFile::Write(map, written, error))
    {
        std::abort();
    }
    MapFileContents back;
    // The region counts are settled here, which keeps the indexing of both lists below in range.
    // Instances and the subpalette remap are compared by size alone.
    if (!MapFile::Read(reinterpret_cast<const uint8_t*>(written.data()), written.size(), back, error) ||
        !SameRooms(map.Rooms, back.Rooms) || back.Regions.count != map.Regions.count ||
        back.Instances.size() != map.Instances.size() ||
        back.SubpaletteRemap.GetCount() != map.SubpaletteRemap.GetCount())
    {
        std::abort();
    }
    for (uint32_t i = 0; i < map.Regions.count; ++i)
    {
        const MapRegion& a = map.Regions[i];
        const MapRegion& b = back.Regions[i];
        // All four colour bytes must match even when neither region has a back colour.
        if (a.Left != b.Left || a.Top != b.Top || a.Right != b.Right || a.Bottom != b.Bottom ||
            a.HasBackColor != b.HasBackColor || std::memcmp(a.BackColor, b.BackColor, 4) != 0 ||
            a.Properties != b.Properties)
        {
            std::abort();
        }
    }
    return 0;
}
