// The map file: what each version carries, how other room sizes are centred,
// and how damaged or hostile bytes are refused without trusting a count.
#include "worldfiles/MapFile.h"

#include "foundation/HashedString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// The hash ignores letter case, so an exit stored with "Caves" matches Id("caves").
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Offsets in a file of 32 x 26 x 3 rooms.
constexpr std::size_t kHeaderSize = 34;

std::size_t CellRecordSize(const MapFileHeader& h)
{
    return 3 + (h.IsAtLeast(3, 2) ? 1 : 0) + (h.IsAtLeast(4, 3) ? 1 : 0);
}

// A map with something in every field a version may drop.
MapFileContents RichMap(uint8_t major, uint8_t minor)
{
    MapFileContents map;
    map.Header.Major = major;
    map.Header.Minor = minor;
    // Rooms are keyed by x and then y: this is the room at x -3, y 2, the same position the door
    // below gives.
    MapRoom& room = map.Rooms[-3][2];
    // Cell takes layer, x and y. The last two values of a MapCell are the ones older files lack:
    // the fourth is stored from 3.2 on, the fifth from 4.3.
    room.Cell(0, 0, 0) = MapCell{-1, -1, 0, 0, 0};
    // x 31 and y 25 are the last column and row of a 32 x 26 room, so a slip in the cell order
    // shows here.
    room.Cell(1, 31, 25) = MapCell{12, 5, static_cast<int32_t>(CellMode::Animated), 2, 7};
    room.Cell(2, 4, 9) = MapCell{3, 1, static_cast<int32_t>(CellMode::Custom), 1, 255};
    // Three of the four optional parts are set and the target room is not. A reader that ignored
    // the flags would take the following bytes for the wrong part.
    room.Exits[MapRoom::kEast].Kind = 2;
    room.Exits[MapRoom::kEast].HasMap = true;
    room.Exits[MapRoom::kEast].MapName = Id("Caves");
    room.Exits[MapRoom::kEast].HasEntry = true;
    room.Exits[MapRoom::kEast].EntryName = Id("LeftDoor");
    room.Exits[MapRoom::kEast].HasOffset = true;
    room.Exits[MapRoom::kEast].OffsetX = -8;
    room.Exits[MapRoom::kEast].OffsetY = 16;
    // RoomX and RoomY decide which room the instance belongs to; after reading, its id is found in
    // that room's InstanceIds.
    MapFileInstance door;
    door.RoomX = -3;
    door.RoomY = 2;
    door.Name = "Door";
    door.Definition = "Door.hdd";
    door.Extra = "front";
    door.Id = 41;
    door.X = 24.5f;
    door.Y = 100.0f;
    door.Reserved[7] = 9;
    map.AddInstance(door);
    // Indexing alone creates the room, so the file gets a second room record without instances or
    // changed cells.
    map.Rooms[5][-1];

    MapRegion region;
    region.Left = 2;
    region.Top = 1;
    region.Right = 5;
    region.Bottom = 3;
    region.HasBackColor = 1;
    // Four different values, so that swapped channels would show.
    region.BackColor[0] = 10;
    region.BackColor[1] = 20;
    region.BackColor[2] = 30;
    region.BackColor[3] = 40;
    // Written as text; reading parses it into the region's Data, with one child for each of the
    // two elements.
    region.Properties = "<BGMusic Name=\"Cave\"/><Underwater Toxic=\"true\"/>";
    map.Regions.Add(region);
    map.SubpaletteRemap.Set(3, 8);
    return map;
}

// EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and cannot be
// used in a function that returns one. After a failure the test goes on with whatever bytes there
// are.
std::string Written(const MapFileContents& map)
{
    std::string bytes;
    std::string error;
    EXPECT_TRUE(MapFile::Write(map, bytes, error)) << error;
    return bytes;
}

// Hands the result and the reason back without judging them, for the tests in which a refusal is
// what is wanted.
bool ReadBytes(const std::string& bytes, MapFileContents& out, std::string& error)
{
    return MapFile::Read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, error);
}

MapFileContents ReadBack(const std::string& bytes)
{
    MapFileContents out;
    std::string error;
    EXPECT_TRUE(ReadBytes(bytes, out, error)) << error;
    return out;
}

// One format version and the optional fields it stores. The flags are written out by hand instead
// of being worked out from the version, so a wrong version comparison in the reader or writer
// cannot hide in the expectation.
struct VersionCase
{
    uint8_t major;
    uint8_t minor;
    bool swatch;      // 3.2
    bool subpalette;  // 4.3
    bool extraText;   // 3.4
    bool reserved;    // 3.3
    bool colour;      // 3.1
    bool remap;       // 4.4
};

class MapFileVersionTest : public ::testing::TestWithParam<VersionCase>
{
};

TEST_P(MapFileVersionTest, EachVersionKeepsTheFieldsItHasAndReadsDefaultsForTheRest)
{
    const VersionCase& c = GetParam();
    // Writer and reader both follow the version in the header, so a field the version lacks is
    // dropped on writing and gets its default on reading.
    const MapFileContents read = ReadBack(Written(RichMap(c.major, c.minor)));
    EXPECT_EQ(read.Header.Major, c.major);
    EXPECT_EQ(read.Header.Minor, c.minor);
    // Both rooms must be found here first, because GetOrEmpty would answer for a missing room too.
    ASSERT_TRUE(read.Rooms.GetOrEmpty(-3).Find(2) != nullptr);
    ASSERT_TRUE(read.Rooms.GetOrEmpty(5).Find(-1) != nullptr);
    EXPECT_EQ(read.Rooms.GetCount(), 2);
    const MapRoom& room = read.Rooms.GetOrEmpty(-3).GetOrEmpty(2);

    // A missing subpalette reads as 0, but one that was 0 when written to a file with the field
    // reads as 1.
    EXPECT_EQ(room.Cell(0, 0, 0), (MapCell{-1, -1, 0, 0, c.subpalette ? 1 : 0}));
    EXPECT_EQ(room.Cell(1, 31, 25), (MapCell{12, 5, 1, c.swatch ? 2 : 0, c.subpalette ? 7 : 0}));
    EXPECT_EQ(room.Cell(2, 4, 9), (MapCell{3, 1, 2, c.swatch ? 1 : 0, c.subpalette ? 255 : 0}));
    // A cell that was never set follows the same rule: its subpalette is 1 from 4.3 on and 0
    // before.
    EXPECT_EQ(room.Cell(1, 0, 1), (MapCell{0, 0, 0, 0, c.subpalette ? 1 : 0}));

    const RoomExit& east = room.Exits[MapRoom::kEast];
    EXPECT_EQ(east.Kind, 2);
    EXPECT_FALSE(east.HasRoom);
    EXPECT_EQ(east.MapName, Id("caves"));
    EXPECT_EQ(east.EntryName, Id("LEFTDOOR"));
    EXPECT_EQ(east.OffsetX, -8);
    EXPECT_EQ(east.OffsetY, 16);
    // An exit without any part set comes back equal to a new RoomExit.
    EXPECT_EQ(room.Exits[MapRoom::kNorth], RoomExit());

    ASSERT_EQ(room.InstanceIds.count, 1u);
    EXPECT_EQ(room.InstanceIds[0], 41);
    ASSERT_EQ(read.Instances.size(), 1u);
    EXPECT_EQ(read.Instances[0].Definition, "Door.hdd");
    EXPECT_EQ(read.Instances[0].Extra, c.extraText ? "front" : "");
    EXPECT_EQ(read.Instances[0].Reserved[7], c.reserved ? 9 : 0);
    EXPECT_EQ(read.Instances[0].X, 24.5f);

    ASSERT_EQ(read.Regions.count, 1u);
    const MapRegion& region = read.Regions[0];
    EXPECT_EQ(region.Left, 2);
    EXPECT_EQ(region.Right, 5);
    EXPECT_EQ(region.Bottom, 3);
    EXPECT_EQ(region.HasBackColor, c.colour ? 1 : 0);
    EXPECT_EQ(region.BackColor[0], c.colour ? 10 : 0);
    // The fourth channel defaults to 255 and not to 0 like the first, so both ends of the array
    // are checked.
    EXPECT_EQ(region.BackColor[3], c.colour ? 40 : 255);
    // The properties text arrived in the format together with the colour, so before 3.1 the region
    // has no children.
    EXPECT_EQ(region.Data.GetChildCount(), c.colour ? 2u : 0u);
    if (c.colour)
    {
        EXPECT_EQ(region.Data.FindChild(0, Id("BGMusic")).GetValue(Id("Name")), "Cave");
        EXPECT_EQ(region.Data.FindChild(0, Id("Underwater")).GetValue(Id("Toxic")), "true");
    }
    EXPECT_EQ(read.SubpaletteRemap.GetCount(), c.remap ? 1 : 0);
    if (c.remap)
    {
        EXPECT_EQ(read.SubpaletteRemap.GetOrEmpty(3), 8);
    }
}

// The major number counts before the minor: 4.0 keeps the extra text that came with 3.4, although
// its minor is lower, and 2.5 keeps none of the optional fields. The pairs 3.0 to 3.4 and 4.3 to
// 4.4 each add one field, which pins its first version.
INSTANTIATE_TEST_SUITE_P(Versions, MapFileVersionTest,
                         ::testing::Values(VersionCase{4, 4, true, true, true, true, true, true},
                                           VersionCase{4, 3, true, true, true, true, true, false},
                                           VersionCase{4, 0, true, false, true, true, true, false},
                                           VersionCase{3, 4, true, false, true, true, true, false},
                                           VersionCase{3, 3, true, false, false, true, true, false},
                                           VersionCase{3, 2, true, false, false, false, true, false},
                                           VersionCase{3, 1, false, false, false, false, true, false},
                                           VersionCase{3, 0, false, false, false, false, false, false},
                                           VersionCase{2, 5, false, false, false, false, false, false}));

TEST(MapFileTest, AVersion2FileHasItsBlockAfterTheRoomsSkipped)
{
    MapFileContents map = RichMap(2, 0);
    const std::string bytes = Written(map);
    // A 3.0 file stores the same fields as a 2.0 file apart from the block, so the difference in
    // size is the block alone.
    map.Header.Major = 3;
    const std::string without = Written(map);
    ASSERT_EQ(bytes.size(), without.size() + MapFile::kVersion2Gap);

    // Whatever the block holds, the regions are read after it.
    std::string filled = bytes;
    // A 3.0 file ends with the region count (4 bytes) and the one region (16 bytes: start and
    // size). What comes before them is the same length in both files, so the block starts at this
    // offset.
    const std::size_t gapStart = without.size() - 4 - 16;
    // If the block were not skipped, the region count would be read as 0x5A5A5A5A and refused.
    std::memset(&filled[gapStart], 0x5A, MapFile::kVersion2Gap);
    const MapFileContents read = ReadBack(filled);
    ASSERT_EQ(read.Regions.count, 1u);
    EXPECT_EQ(read.Regions[0].Left, 2);

    MapFileContents out;
    std::string error;
    // One byte short of the block's end: skipping must check the remaining length just as reading
    // does.
    EXPECT_FALSE(ReadBytes(bytes.substr(0, gapStart + MapFile::kVersion2Gap - 1), out, error));
}

TEST(MapFileTest, SubpaletteByte255StaysAndZeroBecomesOne)
{
    MapFileContents map;
    map.Rooms[0][0].Cell(0, 0, 0).Subpalette = 1;
    map.Rooms[0][0].Cell(1, 0, 0).Subpalette = 255;
    map.Rooms[0][0].Cell(2, 0, 0).Subpalette = 200;
    const std::string bytes = Written(map);
    // After the header come the room's x and y (8 bytes) and its instance count (4 bytes), so the
    // first cell is at 46. A cell takes 5 bytes with the subpalette last, and the next record is
    // the same position one layer up: the three bytes checked are at 50, 55 and 60.
    const std::size_t firstCell = kHeaderSize + 8 + 4;
    EXPECT_EQ(static_cast<uint8_t>(bytes[firstCell + 4]), 0);
    EXPECT_EQ(static_cast<uint8_t>(bytes[firstCell + 5 + 4]), 255);
    // The file holds the value less one, 200 as 199 and 1 as 0. 255 is the exception and is stored
    // as it is.
    EXPECT_EQ(static_cast<uint8_t>(bytes[firstCell + 10 + 4]), 199);
    const MapFileContents read = ReadBack(bytes);
    const MapRoom& room = read.Rooms.GetOrEmpty(0).GetOrEmpty(0);
    EXPECT_EQ(room.Cell(0, 0, 0).Subpalette, 1);
    EXPECT_EQ(room.Cell(1, 0, 0).Subpalette, 255);
    EXPECT_EQ(room.Cell(2, 0, 0).Subpalette, 200);
}

TEST(MapFileTest, ExitFlags0x81CarryATargetRoomAndTheFourthOptionOnly)
{
    MapFileContents map;
    // A reference into the map, so the lines below change the stored room.
    RoomExit& exit = map.Rooms[0][0].Exits[MapRoom::kSouth];
    exit.HasRoom = true;
    exit.RoomX = 7;
    exit.RoomY = -2;
    exit.Options[3] = true;
    const std::string bytes = Written(map);
    // The exits follow the cells: 46 + 32 x 26 x 3 x 5 = 12526. An exit without optional parts is
    // two bytes, the kind and the flags, so exits + 1 holds the flags of the first exit and exits
    // + 3 those of the second.
    const std::size_t exits = kHeaderSize + 8 + 4 + MapRoom::kCellCount * 5;
    EXPECT_EQ(static_cast<uint8_t>(bytes[exits + 1]), 0);
    // 0x81 is 0x01 + 0x80: one bit for the target room and one for the fourth option.
    EXPECT_EQ(static_cast<uint8_t>(bytes[exits + 3]), 0x81);

    const MapFileContents contents = ReadBack(bytes);
    const RoomExit& read = contents.Rooms.GetOrEmpty(0).GetOrEmpty(0).Exits[MapRoom::kSouth];
    EXPECT_TRUE(read.HasRoom);
    EXPECT_EQ(read.RoomX, 7);
    EXPECT_EQ(read.RoomY, -2);
    // Parts without a flag are not in the file and keep their empty values.
    EXPECT_FALSE(read.HasMap || read.HasEntry || read.HasOffset);
    EXPECT_TRUE(read.MapName.IsNone() && read.EntryName.IsNone());
    EXPECT_FALSE(read.Options[0] || read.Options[1] || read.Options[2]);
    EXPECT_TRUE(read.Options[3]);
}

// Every cell names its own position, so a shifted or cropped room shows.
MapFileContents PositionedRoom(int32_t width, int32_t height, int32_t layers)
{
    MapFileContents map;
    // The header sets the size used in the file only. The room in memory keeps its fixed size, so
    // the loops below run over the MapRoom constants.
    map.Header.Width = width;
    map.Header.Height = height;
    map.Header.Layers = layers;
    MapRoom& room = map.Rooms[0][0];
    for (int32_t l = 0; l < MapRoom::kLayers; ++l)
    {
        for (int32_t x = 0; x < MapRoom::kWidth; ++x)
        {
            for (int32_t y = 0; y < MapRoom::kHeight; ++y)
            {
                // Subpalette 2 comes back unchanged, whereas 0 would read as 1 and spoil the
                // comparison.
                room.Cell(l, x, y) = MapCell{x, y, l, 1, 2};
            }
        }
    }
    return map;
}

TEST(MapFileTest, RoomsOfAnotherSizeAreCentredCroppedOrBordered)
{
    struct Case
    {
        int32_t width, height, layers;
        // Half the difference in size: a 30 x 24 file leaves (32 - 30) / 2 = 1 ring of the room
        // uncovered. Larger files cover the whole room, so it is 0 for them.
        int32_t border; // all-zero cells around the room's edge
    };
    // With 34 x 28 the file has a ring too many, with 33 x 27 one column and one row, and with 5
    // layers two layers too many. None of this may reach the room.
    for (const Case& c : {Case{32, 26, 3, 0}, Case{34, 28, 3, 0}, Case{30, 24, 3, 1}, Case{32, 26, 5, 0},
                          Case{33, 27, 3, 0}})
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.layers));
        const MapFileContents source = PositionedRoom(c.width, c.height, c.layers);
        std::string bytes = Written(source);
        const MapFileContents read = ReadBack(bytes);
        // The header keeps the size of the file, not that of the room in memory.
        EXPECT_EQ(read.Header.Width, c.width);
        const MapRoom& room = read.Rooms.GetOrEmpty(0).GetOrEmpty(0);
        for (int32_t l = 0; l < MapRoom::kLayers; ++l)
        {
            for (int32_t x = 0; x < MapRoom::kWidth; ++x)
            {
                for (int32_t y = 0; y < MapRoom::kHeight; ++y)
                {
                    const bool edge = x < c.border || y < c.border || x >= MapRoom::kWidth - c.border ||
                                      y >= MapRoom::kHeight - c.border;
                    // Edge cells are not in the file, so they stay a default MapCell. They do not
                    // get the subpalette 1 that a stored 0 would give.
                    const MapCell expected = edge ? MapCell() : MapCell{x, y, l, 1, 2};
                    ASSERT_EQ(room.Cell(l, x, y), expected) << "layer " << l << " cell " << x << "," << y;
                }
            }
        }
    }

    // The outer ring of a 34 x 28 file is there in the bytes and dropped.
    const std::string big = Written(PositionedRoom(34, 28, 3));
    // 34 + 12 is the first byte of the first cell, which in this file belongs to the ring. The
    // inner room would start with the cell at 0,0.
    EXPECT_EQ(static_cast<uint8_t>(big[kHeaderSize + 12]), 127);
}

TEST(MapFileTest, ARoomListedTwiceKeepsTheLaterCellsAndExitsAndAllInstances)
{
    MapFileContents map;
    map.Rooms[0][0].Cell(1, 1, 1).Column = 4;
    // Set only in the first listing, to tell replacing from merging: it must be gone after
    // reading.
    map.Rooms[0][0].Cell(1, 2, 2).Column = 6;
    map.Rooms[0][0].Exits[0].Kind = 1;
    map.Rooms[1][0].Cell(1, 1, 1).Column = 9;
    map.Rooms[1][0].Exits[0].Kind = 3;
    MapFileInstance a;
    a.Id = 1;
    map.AddInstance(a);
    MapFileInstance b;
    b.RoomX = 1;
    b.Id = 2;
    map.AddInstance(b);
    std::string bytes = Written(map);
    // The second room record (position 1,0) renamed to 0,0.
    const std::size_t second = kHeaderSize + (8 + 4 + 32 + MapRoom::kCellCount * 5 + 4 * 2);
    // Proves the computed offset before a byte is changed: x 1, y 0 and one instance, low byte
    // first. The length 12 has to be given, because the text contains zero bytes.
    ASSERT_EQ(bytes.substr(second, 12), std::string("\x01\0\0\0\0\0\0\0\x01\0\0\0", 12));
    // x is below 256, so clearing its lowest byte turns 1 into 0.
    bytes[second] = 0;

    const MapFileContents read = ReadBack(bytes);
    EXPECT_EQ(read.Rooms.GetCount(), 1);
    const MapRoom& room = read.Rooms.GetOrEmpty(0).GetOrEmpty(0);
    EXPECT_EQ(room.Cell(1, 1, 1).Column, 9);
    // The second listing replaces the cells as a whole, so even a cell it leaves at 0 overwrites
    // the earlier 6.
    EXPECT_EQ(room.Cell(1, 2, 2).Column, 0);
    EXPECT_EQ(room.Exits[0].Kind, 3);
    // Unlike the cells, the instances add up, in the order of the file.
    ASSERT_EQ(room.InstanceIds.count, 2u);
    EXPECT_EQ(room.InstanceIds[0], 1);
    EXPECT_EQ(room.InstanceIds[1], 2);
}

TEST(MapFileTest, EveryCutOfAFileIsRefusedAndLeavesNothing)
{
    const std::string bytes = Written(RichMap(4, 4));
    // Each of the first and last 80 bytes is tried, where counts and lengths lie close together.
    // Between them the step is 97, which is no multiple of the 5-byte cell, so the cuts fall at
    // different places within a cell.
    for (std::size_t cut = 0; cut < bytes.size(); cut += (cut < 80 || cut + 80 > bytes.size()) ? 1 : 97)
    {
        MapFileContents out;
        std::string error;
        ASSERT_FALSE(ReadBytes(bytes.substr(0, cut), out, error)) << cut;
        // Two refusals are possible: a single read that runs out, or a count that needs more bytes
        // than are left.
        EXPECT_TRUE(error.find("past the end") != std::string::npos ||
                    error.find("more than the bytes left") != std::string::npos)
            << cut << ": " << error;
        EXPECT_TRUE(out.Rooms.IsEmpty());
        EXPECT_EQ(out.Regions.count, 0u);
        EXPECT_TRUE(out.Instances.empty());
        // The flag is set once the header without its room count has been read, from 30 bytes on,
        // and it stays set although the rest is refused.
        EXPECT_EQ(out.HeaderRead, cut >= kHeaderSize - 4) << cut;
    }
}

// Overwrites four bytes in place with the lowest byte first, as the file stores them: 1000 (0x3E8)
// becomes E8 03 00 00. The unsigned cast makes -1 four bytes of FF. The four bytes must lie inside
// the text.
void PutI32At(std::string& bytes, std::size_t at, int32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[at + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    }
}

TEST(MapFileTest, CountsAndLengthsBeyondTheBytesOrTheLimitsAreRefusedWithTheReason)
{
    MapFileContents small;
    MapFileInstance one;
    one.Name = "Crate";
    small.AddInstance(one);
    const std::string bytes = Written(small);
    // The room count takes the last 4 of the 34 header bytes, so the first room record begins
    // right here and its instance count is 8 bytes on.
    const std::size_t room = kHeaderSize;
    // The name length is the first field of the first instance, after position and instance count.
    const std::size_t nameLength = room + 12;
    // Without regions or remap entries the file ends in two zero counts, the regions' and then the
    // remap's.
    const std::size_t regionCount = bytes.size() - 8;

    struct Case
    {
        const char* what;
        // Width, height and layers are at 2, 6 and 10, after the two version bytes.
        std::size_t at;
        // Some values exceed a fixed limit and others only this file: 2 rooms need at least 25000
        // bytes, twice the room size, and 12545 follow the header. A name of 1000 bytes passes the
        // limit of 1023 and would still fit, but it swallows 995 bytes of what comes after, so the
        // reading runs out further on.
        int32_t value;
        const char* reason;
    };
    const Case cases[] = {
        {"a huge room count", kHeaderSize - 4, 0x7FFFFFFF, "the room count 2147483647 is outside"},
        {"more rooms than bytes", kHeaderSize - 4, 2, "the room count 2 is more than the bytes left hold"},
        {"a negative room count", kHeaderSize - 4, -1, "the room count -1 is outside"},
        {"a huge instance count", room + 8, 1000, "room 0: the instance count 1000 is more than"},
        {"a negative name length", nameLength, -5, "instance 0 name has the negative length -5"},
        {"an over-long name", nameLength, 4000, "name of 4000 bytes is longer than 1023"},
        {"a name past the end", nameLength, 1000, "past the end"},
        {"a negative width", 2, -32, "the room size -32 x 26"},
        {"a huge height", 6, 100000, "the room size 32 x 100000"},
        {"too many layers", 10, 17, "the layer count 17"},
        {"a huge region count", regionCount, 1 << 30, "the region count"},
        {"a huge remap count", bytes.size() - 4, 1 << 20, "the subpalette remap count"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string damaged = bytes;
        PutI32At(damaged, c.at, c.value);
        MapFileContents out;
        std::string error;
        EXPECT_FALSE(ReadBytes(damaged, out, error));
        // Only part of the message is compared, so the wording around it may differ.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(out.Rooms.IsEmpty());
        EXPECT_TRUE(out.Instances.empty());
    }
}

TEST(MapFileTest, AnOverLongNameOrACellValueThatDoesNotFitIsNotWritten)
{
    MapFileContents map;
    MapFileInstance longName;
    // One character over the limit, 1024 in all.
    longName.Name = std::string(MapFile::kMaxNameLength + 1, 'a').c_str();
    map.AddInstance(longName);
    std::string bytes;
    std::string error;
    EXPECT_FALSE(MapFile::Write(map, bytes, error));
    EXPECT_NE(error.find("longer than 1023"), std::string::npos) << error;
    // A refused write leaves no partial file behind.
    EXPECT_TRUE(bytes.empty());

    MapFileContents cells;
    // The cell is given as layer, x, y, and the message names it as "3,4 of layer 0". A column of
    // -1 can be stored, 200 cannot.
    cells.Rooms[0][0].Cell(0, 3, 4).Column = 200;
    EXPECT_FALSE(MapFile::Write(cells, bytes, error));
    EXPECT_NE(error.find("cell 3,4 of layer 0: column 200"), std::string::npos) << error;
}

TEST(MapFileTest, RegionEndsAreStartPlusSizeEvenAtTheEdgesOfTheRange)
{
    MapFileContents map;
    MapRegion region;
    region.Left = 0x7FFFFFF0;
    // The size is taken modulo 2^32: 0x80000010 - 0x7FFFFFF0 = 0x20. Adding 32 to Left while
    // reading must wrap round to the same negative Right.
    region.Right = static_cast<int32_t>(0x80000010u);
    region.Top = 4;
    region.Bottom = 4;
    map.Regions.Add(region);
    const MapFileContents read = ReadBack(Written(map));
    ASSERT_EQ(read.Regions.count, 1u);
    EXPECT_EQ(read.Regions[0].Right, region.Right);
    // Top and Bottom are equal, so the region has no height and contains no point.
    EXPECT_FALSE(read.Regions[0].Contains(4, 4));
}

} // namespace
