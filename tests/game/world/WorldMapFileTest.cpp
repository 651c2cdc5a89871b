// Reading the campaign's map file into the world map through the stream
// manager: the warnings, and a map left empty for a missing or damaged file.
#include "WorldFilesFixture.h"

#include "game/world/WorldMap.h"
#include "worldfiles/MapFile.h"

#include <gtest/gtest.h>

namespace
{

using worldtest::WorldFilesFixture;

// Builds map files in memory, writes them to the content folder and reads them back into a world
// map. The bytes come from the library's own writer, so each test picks a version and a room size,
// and one test then cuts or overwrites the result. Two rooms, one region and one remap entry are
// enough to see which parts of a file were read. Doubtful headers show a message box and reading
// continues, while a damaged or missing file is logged and leaves the map empty.
std::string MapBytes(uint8_t major, uint8_t minor, int32_t width = 32, int32_t height = 26)
{
    MapFileContents map;
    map.Header.Major = major;
    map.Header.Minor = minor;
    map.Header.Width = width;
    map.Header.Height = height;
    map.Rooms[3][2].Cell(1, 5, 6) = MapCell{1, 2, 0, 1, 4};
    map.Rooms[4][2];
    MapRegion region;
    region.Right = 8;
    region.Bottom = 8;
    region.Properties = "<BGMusic Name=\"Deep\"/>";
    map.Regions.Add(region);
    map.SubpaletteRemap.Set(2, 5);
    std::string bytes;
    std::string error;
    EXPECT_TRUE(MapFile::Write(map, bytes, error)) << error;
    return bytes;
}

class WorldMapFileTest : public WorldFilesFixture
{
protected:
    WorldMap map;
};

// The region's properties are stored as text and must come out parsed, so the name is looked up in
// the node tree.
TEST_F(WorldMapFileTest, ACurrentFileFillsRoomsRegionsAndRemapWithoutABox)
{
    Put("Main.map", MapBytes(4, 4));
    map.ReadMapFile("Main.map");
    EXPECT_TRUE(map.HasRoom(3, 2));
    EXPECT_TRUE(map.HasRoom(4, 2));
    EXPECT_EQ(map.GetRoom(3, 2).Cell(1, 5, 6), (MapCell{1, 2, 0, 1, 4}));
    ASSERT_EQ(map.Regions.count, 1u);
    EXPECT_EQ(map.Regions[0].Data.FindChild(0, HashedString::FromText("BGMusic")).GetValue(HashedString::FromText("Name")),
              "Deep");
    EXPECT_EQ(map.SubpaletteRemap.GetOrEmpty(2), 5);
    EXPECT_TRUE(Boxes().GetMessageBoxes().empty());
}

// Values that a 3.0 file does not supply become defaults: the cell keeps its column and row, but
// swatch 1 and subpalette 4 turn into 0, and the region's properties and the remap are empty.
TEST_F(WorldMapFileTest, AnOlderFileShowsTheVersionBoxAndReadsDefaults)
{
    Put("Old.map", MapBytes(3, 0));
    map.ReadMapFile("Old.map");
    const auto boxes = Boxes().GetMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, "File version mismatch.\nExpected v4.4, got v3.0.\nMay not load properly.");
    EXPECT_EQ(boxes[0].buttons, platform::MessageButtons::OkCancel);
    EXPECT_EQ(map.GetRoom(3, 2).Cell(1, 5, 6), (MapCell{1, 2, 0, 0, 0}));
    ASSERT_EQ(map.Regions.count, 1u);
    EXPECT_EQ(map.Regions[0].HasBackColor, 0);
    EXPECT_EQ(map.Regions[0].Properties, "");
    EXPECT_EQ(map.Regions[0].Data.GetChildCount(), 0u);
    EXPECT_TRUE(map.SubpaletteRemap.IsEmpty());
}

// Version 4.3 is enough for the first box, and the size then gives the second. The queued Cancel
// answers the first box and must not stop the reading: the cell still arrives whole.
TEST_F(WorldMapFileTest, AnotherRoomSizeShowsTheWarningAfterTheVersionBoxAndReadingGoesOn)
{
    Boxes().QueueAnswer(platform::MessageAnswer::Cancel);
    Put("Wide.map", MapBytes(4, 3, 34, 28));
    map.ReadMapFile("Wide.map");
    const auto boxes = Boxes().GetMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[1].caption, "Warning");
    EXPECT_EQ(boxes[1].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(boxes[1].text, "Map dimensions mismatch.\nExpected (32, 26), got (34, 28).\nMay not load properly.");
    EXPECT_EQ(map.GetRoom(3, 2).Cell(1, 5, 6), (MapCell{1, 2, 0, 1, 4}));
}

TEST_F(WorldMapFileTest, AMissingDamagedOrAbsentFileLeavesNoTraceOfTheLastMap)
{
    struct Case
    {
        const char* what;
        const char* path;
        const char* logged;
    };
    const std::string whole = MapBytes(4, 4);
    Put("Cut.map", whole.substr(0, whole.size() / 2));
    std::string hostile = whole;
    hostile[30] = '\xFF';
    // Bytes 30 to 33 hold the room count, lowest byte first, so FF FF FF 7F makes it 2147483647.
    hostile[31] = '\xFF';
    hostile[32] = '\xFF';
    hostile[33] = '\x7F';
    Put("Hostile.map", hostile);
    const Case cases[] = {
        {"missing", "Missing.map", "Missing.map cannot be opened"},
        {"cut", "Cut.map", "Cut.map is damaged (the room count 2 is more than the bytes left hold"},
        {"hostile", "Hostile.map", "Hostile.map is damaged (the room count 2147483647 is outside"},
        {"no file named", "", ""},
        {"null", nullptr, ""},
    };
    Put("Main.map", whole);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A good map is read before each case and a destroyed cell added, so that there is
        // something to clear; on an empty map the checks below would pass without any work.
        map.ReadMapFile("Main.map");
        ASSERT_TRUE(map.HasRoom(3, 2));
        map.DestroyedCells.Add(DestroyedCellRecord());
        TakeLog();
        map.ReadMapFile(c.path);
        EXPECT_TRUE(map.Rooms.IsEmpty());
        EXPECT_EQ(map.Regions.count, 0u);
        EXPECT_TRUE(map.SubpaletteRemap.IsEmpty());
        EXPECT_EQ(map.DestroyedCells.count, 0u);
        const std::string log = TakeLog();
        // The cases without a file name expect no particular log text, so just the emptied map is
        // checked for them.
        if (c.logged[0] != 0)
        {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        }
    }
}

} // namespace
