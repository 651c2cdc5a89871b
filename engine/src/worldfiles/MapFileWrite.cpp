// MapFile: writing the map file, in the version the contents name.
#include "worldfiles/MapFile.h"

#include "foundation/FileUtils.h"

#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace
{

// Turns a MapFileContents into the bytes of a map file in one forward pass: header, rooms in key
// order, the gap of a 2.x file, regions, then the subpalette pairs. Every step appends to the same
// output string, so the order of the calls is the file format. The header's version decides which
// fields go out. A step that meets an unfit value records a reason, empties the output and returns
// false, and that false travels up through each caller to Write.
void AppendI32(std::string& out, int32_t value)
{
    AppendU32LE(out, static_cast<uint32_t>(value));
}

// Differences without signed overflow, as the reader's sums wrap.
int32_t WrapSub(int32_t a, int32_t b)
{
    // Unsigned subtraction wraps where signed overflow would be undefined: -2147483648 minus
    // 2147483647 gives 1.
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Holds references only, so the contents and both strings must outlive it. Run appends, so it
// expects an empty output string.
class MapWriter
{
public:
    MapWriter(const MapFileContents& in, std::string& out, std::string& error) : mIn(in), mOut(out), mError(error) {}

    bool Run()
    {
        const MapFileHeader& h = mIn.Header;
        mOut.push_back(static_cast<char>(h.Major));
        mOut.push_back(static_cast<char>(h.Minor));
        // Zero passes: such a file has rooms with instances and exits but no cells.
        if (h.Width < 0 || h.Width > MapFile::kMaxCellsPerSide || h.Height < 0 || h.Height > MapFile::kMaxCellsPerSide ||
            h.Layers < 0 || h.Layers > MapFile::kMaxLayers)
        {
            return Fail("the room size " + std::to_string(h.Width) + " x " + std::to_string(h.Height) + " x " +
                        std::to_string(h.Layers) + " cannot be read back");
        }
        AppendI32(mOut, h.Width);
        AppendI32(mOut, h.Height);
        AppendI32(mOut, h.Layers);
        // These bytes are always zero and put the room count at offset 2 + 12 + 16 = 30.
        mOut.append(16, '\0');
        // Rooms is nested, so the total is the sum over its columns: columns of 3 and 2 rooms give
        // 5. It must be known before the first room is written.
        int32_t rooms = 0;
        for (auto column = mIn.Rooms.Begin(); column.IsValid(); column.Next())
        {
            rooms += column.node->value.GetCount();
        }
        AppendI32(mOut, rooms);

        // Grouping once saves a search through all instances for each room. The pointers refer
        // into mIn.Instances, which stays unchanged during the run, and records of one room keep
        // their relative order.
        std::map<std::pair<int32_t, int32_t>, std::vector<const MapFileInstance*>> byRoom;
        for (const MapFileInstance& instance : mIn.Instances)
        {
            byRoom[{instance.RoomX, instance.RoomY}].push_back(&instance);
        }
        for (auto column = mIn.Rooms.Begin(); column.IsValid(); column.Next())
        {
            for (auto row = column.node->value.Begin(); row.IsValid(); row.Next())
            {
                // Indexing byRoom with a room that has no records makes an empty list, which is
                // written as a count of 0.
                if (!WriteRoom(column.node->key, row.node->key, row.node->value, byRoom[{column.node->key, row.node->key}]))
                {
                    return false;
                }
            }
        }
        if (h.Major == 2)
        {
            mOut.append(MapFile::kVersion2Gap, '\0');
        }
        return WriteRegions() && WriteRemap();
    }

private:
    // Returns false so that callers can fail and leave in one statement. Clearing the output means
    // a caller of Write does not get half a file.
    bool Fail(const std::string& reason)
    {
        mError = reason;
        mOut.clear();
        return false;
    }

    // The limit is inclusive: a name of 1023 bytes passes, 1024 fails. The check comes before the
    // count is appended, and no terminator is written.
    bool Text(const VString& text, uint32_t limit, const std::string& what)
    {
        if (static_cast<uint32_t>(text.GetLength()) > limit)
        {
            return Fail(what + " of " + std::to_string(text.GetLength()) + " bytes is longer than " +
                        std::to_string(limit));
        }
        AppendI32(mOut, text.GetLength());
        mOut.append(text.GetText(), static_cast<std::size_t>(text.GetLength()));
        return true;
    }

    // A null text goes out as an empty one. The field has to be present all the same, because the
    // exit's flag byte has already announced it.
    bool Name(HashedString id, const std::string& what)
    {
        const char* text = id.GetText();
        return Text(VString(text != nullptr ? text : ""), MapFile::kMaxNameLength, what);
    }

    // Both bounds are inclusive. The range may be signed or unsigned, since only the low byte is
    // kept: -1 is stored as 0xFF.
    bool Byte(int32_t value, int32_t lo, int32_t hi, const std::string& what)
    {
        if (value < lo || value > hi)
        {
            return Fail(what + " " + std::to_string(value) + " does not fit " + std::to_string(lo) + ".." +
                        std::to_string(hi));
        }
        mOut.push_back(static_cast<char>(static_cast<uint8_t>(value)));
        return true;
    }

    // A cell takes 3 bytes, 4 from version 3.2 and 5 from 4.3. A field the version leaves out is
    // not range-checked either.
    bool WriteCell(const MapCell& cell, const std::string& what)
    {
        const MapFileHeader& h = mIn.Header;
        if (!Byte(cell.Column, -128, 127, what + " column") || !Byte(cell.Row, -128, 127, what + " row") ||
            !Byte(cell.Mode, 0, 255, what + " mode"))
        {
            return false;
        }
        if (h.IsAtLeast(3, 2) && !Byte(cell.Swatch, 0, 255, what + " swatch"))
        {
            return false;
        }
        if (h.IsAtLeast(4, 3))
        {
            // Stored as file value + 1 (255 kept); 0, "none", goes as 0.
            const int32_t stored = cell.Subpalette;
            // 7 goes out as 6. Without the test for 0 it would become -1, which Byte refuses.
            const int32_t value = stored == 255 || stored == 0 ? stored : stored - 1;
            return Byte(value, 0, 255, what + " subpalette");
        }
        return true;
    }

    bool WriteRoom(int32_t x, int32_t y, const MapRoom& room, const std::vector<const MapFileInstance*>& instances)
    {
        const MapFileHeader& h = mIn.Header;
        const std::string where = "room " + std::to_string(x) + "," + std::to_string(y) + ": ";
        AppendI32(mOut, x);
        AppendI32(mOut, y);
        AppendI32(mOut, static_cast<int32_t>(instances.size()));
        for (const MapFileInstance* instance : instances)
        {
            if (!Text(instance->Name, MapFile::kMaxNameLength, where + "instance name") ||
                !Text(instance->Definition, MapFile::kMaxNameLength, where + "instance definition"))
            {
                return false;
            }
            if (h.IsAtLeast(3, 4) && !Text(instance->Extra, MapFile::kMaxNameLength, where + "instance text"))
            {
                return false;
            }
            AppendI32(mOut, instance->Id);
            AppendF32LE(mOut, instance->X);
            AppendF32LE(mOut, instance->Y);
            if (h.IsAtLeast(3, 3))
            {
                mOut.append(reinterpret_cast<const char*>(instance->Reserved), sizeof(instance->Reserved));
            }
        }
        // A room of another size is centred as the reader centres it.
        const int32_t shiftX = (h.Width - MapRoom::kWidth) / 2;
        // With a height of 30 the shift is 2, so file rows 2..27 hold room rows 0..25. With 20 it
        // is -3, and only room rows 3..22 are written. The division truncates toward zero, so 29
        // gives 1: one padding row before the room and two after.
        const int32_t shiftY = (h.Height - MapRoom::kHeight) / 2;
        // The file runs by column, then row, with the layer innermost. MapRoom::Cells is
        // layer-major, so the array cannot be copied as a block.
        for (int32_t cx = 0; cx < h.Width; ++cx)
        {
            for (int32_t cy = 0; cy < h.Height; ++cy)
            {
                for (int32_t layer = 0; layer < h.Layers; ++layer)
                {
                    const int32_t tx = cx - shiftX;
                    const int32_t ty = cy - shiftY;
                    // Cell does not check its arguments, so this test must guard the call below.
                    const bool inside = layer < MapRoom::kLayers && tx >= 0 && tx < MapRoom::kWidth && ty >= 0 &&
                                        ty < MapRoom::kHeight;
                    if (!WriteCell(inside ? room.Cell(layer, tx, ty) : MapFile::kPaddingCell,
                                   where + "cell " + std::to_string(tx) + "," + std::to_string(ty) + " of layer " +
                                       std::to_string(layer) + ":"))
                    {
                        return false;
                    }
                }
            }
        }
        // No count is stored: all four exits are written, in the index order of Exits.
        for (int32_t side = 0; side < MapRoom::kExitCount; ++side)
        {
            const RoomExit& exit = room.Exits[side];
            const std::string what = where + "exit " + std::to_string(side);
            if (!Byte(exit.Kind, 0, 255, what + " kind"))
            {
                return false;
            }
            // The flags tell a reader which optional parts follow, so the conditions below must
            // match GetFlags. An exit with only HasRoom set takes 1 + 1 + 8 = 10 bytes.
            mOut.push_back(static_cast<char>(exit.GetFlags()));
            if (exit.HasRoom)
            {
                AppendI32(mOut, exit.RoomX);
                AppendI32(mOut, exit.RoomY);
            }
            if ((exit.HasMap && !Name(exit.MapName, what + " map name")) ||
                (exit.HasEntry && !Name(exit.EntryName, what + " entry name")))
            {
                return false;
            }
            if (exit.HasOffset)
            {
                AppendI32(mOut, exit.OffsetX);
                AppendI32(mOut, exit.OffsetY);
            }
        }
        return true;
    }

    // Regions are stored as position and size: Left 4 and Right 10 go out as 4 and 6. Before
    // version 3.1 a region is just these four numbers, 16 bytes.
    bool WriteRegions()
    {
        const bool colours = mIn.Header.IsAtLeast(3, 1);
        AppendI32(mOut, static_cast<int32_t>(mIn.Regions.count));
        for (uint32_t i = 0; i < mIn.Regions.count; ++i)
        {
            const MapRegion& region = mIn.Regions[i];
            AppendI32(mOut, region.Left);
            AppendI32(mOut, region.Top);
            AppendI32(mOut, WrapSub(region.Right, region.Left));
            AppendI32(mOut, WrapSub(region.Bottom, region.Top));
            if (colours)
            {
                mOut.push_back(static_cast<char>(region.HasBackColor));
                mOut.append(reinterpret_cast<const char*>(region.BackColor), 4);
                // The text is the source here. Data is not consulted, so a change made only there
                // does not reach the file.
                if (!Text(region.Properties, MapFile::kMaxPropertiesLength, "region " + std::to_string(i) + " properties"))
                {
                    return false;
                }
            }
        }
        return true;
    }

    // Before 4.4 nothing is appended, not even a zero count, and the file ends with its regions.
    bool WriteRemap()
    {
        if (!mIn.Header.IsAtLeast(4, 4))
        {
            return true;
        }
        AppendI32(mOut, mIn.SubpaletteRemap.GetCount());
        for (auto it = mIn.SubpaletteRemap.Begin(); it.IsValid(); it.Next())
        {
            // Key and value both drop by one, undoing the offset they have in memory: 3 -> 5 is
            // written as 2, 4.
            AppendI32(mOut, WrapSub(it.node->key, 1));
            AppendI32(mOut, WrapSub(it.node->value, 1));
        }
        return true;
    }

    const MapFileContents& mIn;
    std::string& mOut;
    std::string& mError;
};

} // namespace

// On success error is left empty; on failure it holds the reason and out is empty.
bool MapFile::Write(const MapFileContents& contents, std::string& out, std::string& error)
{
    out.clear();
    error.clear();
    return MapWriter(contents, out, error).Run();
}
