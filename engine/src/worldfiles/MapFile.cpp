// MapFile: reading the map file.
//
// The reader takes nothing on trust: every count is held against the bytes
// still there before anything is made for it, so damaged or hostile bytes
// cost at most the size of the file and end with a reason.
#include "worldfiles/MapFile.h"

#include "foundation/HashedString.h"
#include "foundation/XmlNode.h"
#include "worldfiles/CheckedReader.h"

#include <utility>

// Decodes a map file front to back into a MapFileContents: header, rooms, a version-dependent gap,
// regions and the subpalette remap. The header comes first because its version and dimensions set
// the item sizes and decide which optional fields the later steps expect. MapFile::Read drives a
// MapReader and, on failure, keeps nothing but the header. An instance is recorded twice, in the
// flat Instances list and as an id in its room, and both AddInstance and ReadInstance must keep
// the two in step.
void MapFileContents::AddInstance(const MapFileInstance& instance)
{
    Instances.push_back(instance);
    Rooms[instance.RoomX][instance.RoomY].InstanceIds.Add(instance.Id);
}

namespace
{

// Sums without signed overflow: the file's values are kept as they stand.
int32_t WrapAdd(int32_t a, int32_t b)
{
    // Unsigned addition wraps modulo 2^32 where signed overflow would be undefined: 2147483647 + 1
    // gives -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

std::string Where(int32_t roomIndex)
{
    return "room " + std::to_string(roomIndex) + ": ";
}

// The XML elements of a properties text as the children of node.
void ParseProperties(const VString& text, EZNode& node)
{
    // Reset first, so an empty text leaves an empty node and no earlier children.
    node = EZNode();
    if (text.GetLength() == 0)
    {
        return;
    }
    VArray<XmlNode*> elements;
    XmlNode::ParseText(elements, text.GetText(), text.GetLength(), nullptr);
    EZNode::FromXml(node, elements);
}

class MapReader : public CheckedReader
{
public:
    MapReader(const uint8_t* data, std::size_t size, MapFileContents& out, std::string& error)
        : CheckedReader(data, size, error), mOut(out)
    {
    }

    bool Run()
    {
        // The order is the file's layout: each step starts where the one before left the cursor,
        // and && stops at the first failure so its reason survives.
        return ReadHeader() && ReadRooms() && ReadGap() && ReadRegions() && ReadRemap();
    }

private:
    bool ReadHeader()
    {
        MapFileHeader& h = mOut.Header;
        // The || chain fixes the order of the fields: two version bytes, three 32-bit integers,
        // then 16 skipped bytes, 30 in all.
        if (!mCursor.ReadU8(h.Major) || !mCursor.ReadU8(h.Minor) || !mCursor.ReadI32(h.Width) ||
            !mCursor.ReadI32(h.Height) || !mCursor.ReadI32(h.Layers) || !mCursor.Skip(16))
        {
            return Short("the header");
        }
        // Both sides and the layer count are bounded before they are multiplied into mCellCount
        // and roomSize below.
        if (h.Width < 0 || h.Width > MapFile::kMaxCellsPerSide || h.Height < 0 ||
            h.Height > MapFile::kMaxCellsPerSide)
        {
            return Fail("the room size " + std::to_string(h.Width) + " x " + std::to_string(h.Height) +
                        " is outside 0.." + std::to_string(MapFile::kMaxCellsPerSide));
        }
        if (h.Layers < 0 || h.Layers > MapFile::kMaxLayers)
        {
            return Fail("the layer count " + std::to_string(h.Layers) + " is outside 0.." +
                        std::to_string(MapFile::kMaxLayers));
        }
        // Set before the room count is read, so a file that fails from there on still reports a
        // usable header.
        mOut.HeaderRead = true;
        // Must match what ReadCell consumes: column, row and mode, then a swatch byte from 3.2 and
        // a subpalette byte from 4.3. A 4.3 file thus has 5 bytes per cell.
        mCellSize = 3 + (h.IsAtLeast(3, 2) ? 1 : 0) + (h.IsAtLeast(4, 3) ? 1 : 0);
        mCellCount = static_cast<int64_t>(h.Width) * h.Height * h.Layers;
        // The smallest instance possible, with each text empty and reduced to its 4-byte length:
        // two texts, a third from 3.4, the id, two floats, and the reserved bytes from 3.3.
        // Version 3.4 gives 4 + 4 + 4 + 4 + 8 + 8 = 32.
        mInstanceSize = 4 + 4 + (h.IsAtLeast(3, 4) ? 4 : 0) + 4 + 8 + (h.IsAtLeast(3, 3) ? 8 : 0);
        // Position, instance count, cells and four bare exits.
        const std::size_t roomSize = 8 + 4 + static_cast<std::size_t>(mCellCount) * mCellSize + 4 * 2;
        // roomSize is a lower bound, since instances and optional exit fields only add to it. A 10
        // x 10 room with one layer of 3-byte cells needs at least 8 + 4 + 300 + 8 = 320 bytes.
        // Passing here doesn't prove that the rooms fit, so the reads below keep their own checks.
        if (!Count(h.RoomCount, MapFile::kMaxRooms, roomSize, "the room count"))
        {
            return false;
        }
        return true;
    }

    bool ReadRooms()
    {
        const MapFileHeader& h = mOut.Header;
        // Cells of a room of another size are centred (truncating toward zero).
        const int32_t shiftX = (h.Width - MapRoom::kWidth) / 2;
        // A file room 3 tiles higher than MapRoom::kHeight gives a shift of 1, so its row 1 lands
        // on row 0; one 3 tiles lower gives -1, so its row 0 lands on row 1.
        const int32_t shiftY = (h.Height - MapRoom::kHeight) / 2;
        for (int32_t r = 0; r < h.RoomCount; ++r)
        {
            int32_t x = 0;
            int32_t y = 0;
            if (!mCursor.ReadI32(x) || !mCursor.ReadI32(y))
            {
                return Short(Where(r) + "the position");
            }
            MapRoom& room = mOut.Rooms[x][y];
            int32_t instances = 0;
            if (!Count(instances, MapFile::kMaxInstancesPerRoom, mInstanceSize, Where(r) + "the instance count"))
            {
                return false;
            }
            for (int32_t i = 0; i < instances; ++i)
            {
                if (!ReadInstance(x, y, r, i, room))
                {
                    return false;
                }
            }
            // The one check for the whole cell loop, because ReadCell ignores the results of its
            // reads.
            if (!mCursor.Holds(mCellCount, mCellSize))
            {
                return Short(Where(r) + "the cells");
            }
            // Cells are stored column by column, with the layers of one position side by side, so
            // the nesting of these loops must not change.
            for (int32_t cx = 0; cx < h.Width; ++cx)
            {
                for (int32_t cy = 0; cy < h.Height; ++cy)
                {
                    for (int32_t layer = 0; layer < h.Layers; ++layer)
                    {
                        // Read before the bounds test, since a dropped cell must still move the
                        // cursor on.
                        MapCell cell = ReadCell();
                        const int32_t tx = cx - shiftX;
                        const int32_t ty = cy - shiftY;
                        // A room holds three layers; cells beyond them and
                        // outside the room are read and dropped.
                        if (layer < MapRoom::kLayers && tx >= 0 && tx < MapRoom::kWidth && ty >= 0 &&
                            ty < MapRoom::kHeight)
                        {
                            room.Cell(layer, tx, ty) = cell;
                        }
                    }
                }
            }
            for (int32_t side = 0; side < MapRoom::kExitCount; ++side)
            {
                if (!ReadExit(room.Exits[side], Where(r) + "exit " + std::to_string(side)))
                {
                    return false;
                }
            }
        }
        return true;
    }

    bool ReadInstance(int32_t roomX, int32_t roomY, int32_t r, int32_t i, MapRoom& room)
    {
        const std::string what = Where(r) + "instance " + std::to_string(i);
        MapFileInstance instance;
        instance.RoomX = roomX;
        instance.RoomY = roomY;
        if (!Text(instance.Name, MapFile::kMaxNameLength, what + " name") ||
            !Text(instance.Definition, MapFile::kMaxNameLength, what + " definition"))
        {
            return false;
        }
        // The third text sits between the definition and the id, so it has to be read here or the
        // fields behind it would be misaligned.
        if (mOut.Header.IsAtLeast(3, 4) && !Text(instance.Extra, MapFile::kMaxNameLength, what + " third text"))
        {
            return false;
        }
        if (!mCursor.ReadI32(instance.Id) || !mCursor.ReadF32(instance.X) || !mCursor.ReadF32(instance.Y))
        {
            return Short(what);
        }
        if (mOut.Header.IsAtLeast(3, 3) && !mCursor.ReadBytes(instance.Reserved, sizeof(instance.Reserved)))
        {
            return Short(what);
        }
        // Reached only once every field was read, so a truncated instance enters neither the room
        // nor the list.
        room.InstanceIds.Add(instance.Id);
        mOut.Instances.push_back(std::move(instance));
        return true;
    }

    // The room's cell count was checked to fit before the first cell.
    MapCell ReadCell()
    {
        MapCell cell;
        uint8_t byte = 0;
        // Column and row are signed, so a stored 0xFF becomes the -1 that HasTile takes as no
        // tile.
        mCursor.ReadS8(cell.Column);
        mCursor.ReadS8(cell.Row);
        mCursor.ReadU8(byte);
        cell.Mode = byte;
        // Older files have no swatch byte, and the cell keeps swatch 0.
        if (mOut.Header.IsAtLeast(3, 2))
        {
            mCursor.ReadU8(byte);
            cell.Swatch = byte;
        }
        if (mOut.Header.IsAtLeast(4, 3))
        {
            mCursor.ReadU8(byte);
            cell.Subpalette = byte == 255 ? 255 : byte + 1;
        }
        return cell;
    }

    bool Name(HashedString& out, const std::string& what)
    {
        VString text;
        if (!Text(text, MapFile::kMaxNameLength, what))
        {
            return false;
        }
        out = HashedString::FromBytes(text.GetText(), static_cast<std::size_t>(text.GetLength()));
        return true;
    }

    bool ReadExit(RoomExit& exit, const std::string& what)
    {
        // Parts the flags leave out keep their defaults.
        exit = RoomExit();
        uint8_t kind = 0;
        uint8_t flags = 0;
        if (!mCursor.ReadU8(kind) || !mCursor.ReadU8(flags))
        {
            return Short(what);
        }
        exit.Kind = kind;
        exit.HasRoom = (flags & RoomExit::kFlagRoom) != 0;
        exit.HasMap = (flags & RoomExit::kFlagMap) != 0;
        exit.HasEntry = (flags & RoomExit::kFlagEntry) != 0;
        exit.HasOffset = (flags & RoomExit::kFlagOffset) != 0;
        for (int32_t i = 0; i < RoomExit::kOptionCount; ++i)
        {
            // The options occupy consecutive bits from kFirstOptionBit upward; option 2 tests that
            // bit shifted left by 2.
            exit.Options[i] = (flags & (RoomExit::kFirstOptionBit << i)) != 0;
        }
        // The optional parts follow in the fixed order room, map, entry, offset. An absent part
        // takes no bytes, so reading one without its flag would shift everything after it.
        if (exit.HasRoom && (!mCursor.ReadI32(exit.RoomX) || !mCursor.ReadI32(exit.RoomY)))
        {
            return Short(what + " target room");
        }
        if (exit.HasMap && !Name(exit.MapName, what + " map name"))
        {
            return false;
        }
        if (exit.HasEntry && !Name(exit.EntryName, what + " entry name"))
        {
            return false;
        }
        if (exit.HasOffset && (!mCursor.ReadI32(exit.OffsetX) || !mCursor.ReadI32(exit.OffsetY)))
        {
            return Short(what + " offset");
        }
        return true;
    }

    bool ReadGap()
    {
        if (mOut.Header.Major == 2 && !mCursor.Skip(MapFile::kVersion2Gap))
        {
            return Short("the block after the rooms");
        }
        return true;
    }

    bool ReadRegions()
    {
        const bool colours = mOut.Header.IsAtLeast(3, 1);
        // The smallest region: four integers, and from 3.1 also a flag byte, four colour bytes and
        // the length of an empty properties text, 25 bytes together.
        const std::size_t regionSize = 16 + (colours ? 1 + 4 + 4 : 0);
        int32_t count = 0;
        if (!Count(count, MapFile::kMaxRegions, regionSize, "the region count"))
        {
            return false;
        }
        for (int32_t i = 0; i < count; ++i)
        {
            const std::string what = "region " + std::to_string(i);
            MapRegion region;
            int32_t w = 0;
            int32_t h = 0;
            if (!mCursor.ReadI32(region.Left) || !mCursor.ReadI32(region.Top) || !mCursor.ReadI32(w) ||
                !mCursor.ReadI32(h))
            {
                return Short(what);
            }
            // The file stores a width and height, the region its far edges: left 10 and width 5
            // give right 15.
            region.Right = WrapAdd(region.Left, w);
            region.Bottom = WrapAdd(region.Top, h);
            if (colours)
            {
                if (!mCursor.ReadU8(region.HasBackColor) || !mCursor.ReadBytes(region.BackColor, 4))
                {
                    return Short(what);
                }
                if (!Text(region.Properties, MapFile::kMaxPropertiesLength, what + " properties"))
                {
                    return false;
                }
                ParseProperties(region.Properties, region.Data);
            }
            mOut.Regions.Add(region);
        }
        return true;
    }

    bool ReadRemap()
    {
        if (!mOut.Header.IsAtLeast(4, 4))
        {
            return true;
        }
        int32_t count = 0;
        // Ensures 8 bytes for every pair, which is why the two reads in the loop go unchecked.
        if (!Count(count, MapFile::kMaxRemapPairs, 8, "the subpalette remap count"))
        {
            return false;
        }
        for (int32_t i = 0; i < count; ++i)
        {
            int32_t a = 0;
            int32_t b = 0;
            mCursor.ReadI32(a);
            mCursor.ReadI32(b);
            // Both sides move up by one to match MapCell::Subpalette, which ReadCell stores as the
            // file value + 1: a pair 4, 9 is kept as 5, 10.
            mOut.SubpaletteRemap.Set(WrapAdd(a, 1), WrapAdd(b, 1));
        }
        return true;
    }

    MapFileContents& mOut;
    std::size_t mCellSize = 3;
    int64_t mCellCount = 0;
    std::size_t mInstanceSize = 0;
};

} // namespace

bool MapFile::Read(const uint8_t* data, std::size_t size, MapFileContents& out, std::string& error)
{
    out = MapFileContents();
    error.clear();
    if (MapReader(data, size, out, error).Run())
    {
        return true;
    }
    // Rooms and regions read before the failure are dropped, so a caller never sees half a map.
    // The header is saved across the reset; when headerRead is false its values may be incomplete
    // or out of range.
    MapFileHeader header = out.Header;
    const bool headerRead = out.HeaderRead;
    out = MapFileContents();
    out.Header = header;
    out.HeaderRead = headerRead;
    return false;
}
