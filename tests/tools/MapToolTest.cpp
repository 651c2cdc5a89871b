// The map tool: its text form to a map file and back, older files printed,
// and sources refused with the file and line.
#include "engine/platform/TempFolder.h"

#include "map/MapText.h"
#include "map/MapTool.h"
#include "worldfiles/MapFile.h"

#include "platform/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

namespace fs = std::filesystem;

std::string Row(const std::string& fill, const std::string& last = "")
{
    std::string row = "   ";
    for (int x = 0; x < 32; ++x)
    {
        row += " " + (x == 31 && !last.empty() ? last : fill);
    }
    return row + "\n";
}

std::string Layer(int layer, const std::string& special)
{
    std::string text = "  layer " + std::to_string(layer) + "\n";
    for (int y = 0; y < 26; ++y)
    {
        text += Row(y % 3 == 0 ? "1,2" : ".", y == 25 ? special : "");
    }
    return text + "  end\n";
}

// Every statement of the form, in the order the dump prints them.
std::string FullText(const std::string& version)
{
    const bool current = version == "4.4";
    std::string text = "map " + version + "\n";
    text += "room -2 0\n";
    text += Layer(0, current ? "c3,0@2/255" : "c3,0");
    text += Layer(2, current ? "a1,0" : "e-1,-1");
    text += "  exit north kind=3 room=-2,-1 map=\"Lane\" entry=\"From Heath\" options=14\n";
    text += "  exit east offset=-8,16\n";
    text += "  instance 0x00010001 40 104 name=\"Start\" definition=\"HM_Start.vdd\"\n";
    text += "  instance 0x80000002 72.25 -3.5 definition=\"HM_LampPost.vdd\"";
    text += current ? " text=\"lamp \\\"post\\\"\" reserved=00010203040506FF\n" : "\n";
    text += "end\n";
    text += "room 0 0\n";
    text += Layer(1, "m9:-128,127");
    text += "end\n";
    if (current || version[0] == '3')
    {
        text += "region -2 -1 3 2 color=24,60,24,255\n";
        text += "  data <BGMusic Name=\"Heath\"/>\n";
        text += "  data <Underwater Toxic=\"true\"/>\n";
        text += "end\n";
    }
    text += "region 5 5 0 0\nend\n";
    if (current)
    {
        text += "remap -1 255\nremap 3 7\n";
    }
    return text;
}

class MapToolTest : public ::testing::Test
{
protected:
    std::string Path(const std::string& name) const { return mFolder.Path(name); }

    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }

    std::string Read(const std::string& name)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(platform::ReadWholeFile(Path(name), bytes)) << name;
        return std::string(bytes.begin(), bytes.end());
    }

    int Run(const std::vector<std::string>& args, std::string& out, std::string& err)
    {
        return maptool::RunMap(args, out, err);
    }

    platformtest::TempFolder mFolder;
};

TEST_F(MapToolTest, TextCompiledThenDumpedIsTheSameTextInEveryVersion)
{
    for (const std::string version : {"4.4", "3.4", "3.1", "2.0"})
    {
        SCOPED_TRACE(version);
        const std::string text = FullText(version);
        Write("in.txt", text);
        std::string out;
        std::string err;
        ASSERT_EQ(Run({Path("in.txt"), Path("out.map")}, out, err), 0) << err;
        ASSERT_EQ(Run({"--dump", Path("out.map")}, out, err), 0) << err;
        EXPECT_EQ(out, text);
        EXPECT_FALSE(fs::exists(Path("out.map.part")));
    }
}

TEST_F(MapToolTest, TheCompiledFileIsWhatTheReaderExpects)
{
    Write("in.txt", FullText("4.4"));
    std::string out;
    std::string err;
    ASSERT_EQ(Run({Path("in.txt"), Path("out.map")}, out, err), 0) << err;
    const std::string bytes = Read("out.map");
    MapFileContents map;
    std::string error;
    ASSERT_TRUE(MapFile::Read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), map, error)) << error;
    const MapRoom& room = map.Rooms.GetOrEmpty(-2).GetOrEmpty(0);
    EXPECT_EQ(room.Cell(0, 31, 25), (MapCell{3, 0, 2, 2, 255}));
    EXPECT_EQ(room.Cell(2, 31, 25), (MapCell{1, 0, 1, 0, 1}));
    EXPECT_EQ(room.Cell(0, 0, 0), (MapCell{1, 2, 0, 0, 1}));
    EXPECT_EQ(room.Cell(1, 0, 0), (MapCell{-1, -1, 0, 0, 1}));
    EXPECT_EQ(room.Exits[MapRoom::kNorth].GetFlags(), 0x01 | 0x02 | 0x04 | 0x10 | 0x80);
    EXPECT_EQ(room.Exits[MapRoom::kNorth].EntryName, HashedString::FromText("from heath"));
    ASSERT_EQ(room.InstanceIds.count, 2u);
    EXPECT_EQ(static_cast<uint32_t>(room.InstanceIds[1]), 0x80000002u);
    EXPECT_EQ(map.Instances[1].Extra, "lamp \"post\"");
    EXPECT_EQ(map.Regions[0].Right, 1);
    EXPECT_EQ(map.Regions[0].HasBackColor, 1);
    EXPECT_EQ(map.SubpaletteRemap.GetOrEmpty(4), 8);
    EXPECT_EQ(map.SubpaletteRemap.GetOrEmpty(0), 256);

    // The same source gives the same bytes.
    ASSERT_EQ(Run({Path("in.txt"), Path("again.map")}, out, err), 0) << err;
    EXPECT_EQ(Read("again.map"), bytes);
}

TEST_F(MapToolTest, DumpShowsHowTheGameReadsAnOddSizedOrDamagedFile)
{
    MapFileContents map;
    map.Header.Major = 3;
    map.Header.Minor = 2;
    map.Header.Width = 34;
    map.Header.Height = 28;
    map.Rooms[1][1].Cell(1, 0, 0) = MapCell{4, 4, 0, 1, 0};
    std::string bytes;
    std::string error;
    ASSERT_TRUE(MapFile::Write(map, bytes, error));
    Write("odd.map", bytes);
    std::string out;
    std::string err;
    ASSERT_EQ(Run({"--dump", Path("odd.map")}, out, err), 0) << err;
    EXPECT_EQ(out.rfind("map 3.2\n# the file's rooms are 34 x 28 cells in 3 layers", 0), 0u) << out;
    EXPECT_NE(out.find("\n    4,4@1 0,0 0,0"), std::string::npos) << out;

    Write("cut.map", bytes.substr(0, 100));
    out.clear();
    EXPECT_EQ(Run({"--dump", Path("cut.map")}, out, err), 1);
    EXPECT_EQ(err, Path("cut.map") + ": the room count 1 is more than the bytes left hold\n");
    EXPECT_EQ(out, "");
}

TEST_F(MapToolTest, BadSourcesNameTheFileAndLineAndWriteNothing)
{
    const std::string room = "room 0 0\n";
    const struct
    {
        std::string source;
        const char* reason;
    } cases[] = {
        {"room 0\nend\n", ":1: write \"room <x> <y>\""},
        {room + "end\nroom 0 0\nend\n", ":3: room 0 0 is given twice"},
        {room + "  layer 3\n", ":2: write \"layer <0, 1 or 2>\""},
        {room + Layer(1, "") + Layer(1, "") + "end\n", ":30: layer 1 is given twice"},
        {room + "  layer 0\n" + Row(".") + "  end\nend\n", ":4: a layer has 26 rows; this one ends after 1"},
        {room + "  layer 0\n" + Row(".", ". .") + "", ":3: a row has 32 cells, not 33"},
        {room + Layer(0, "1,x"), ":28: cell 31: \"1,x\" is not a cell code"},
        {room + Layer(0, "128,0"), ":28: cell 31: \"128,0\" is not a cell code"},
        {"map 3.1\n" + room + Layer(0, "1,1@2"), ":29: a swatch number needs version 3.2 or later"},
        {"map 4.2\n" + room + Layer(0, "1,1/2"), ":29: a subpalette needs version 4.3 or later"},
        {room + "  exit up\nend\n", ":2: write \"exit north|south|west|east ...\""},
        {room + "  exit west options=5\nend\n", ":2: \"options=5\" is not one of"},
        {room + "  exit west\n  exit west\nend\n", ":3: the west exit is given twice"},
        {room + "  exit west map=\"" + std::string(1024, 'm') + "\"\nend\n",
         ":2: the map name is longer than 1023 bytes"},
        {room + "  instance 1 2\nend\n", ":2: write \"instance <id> <x> <y> ...\""},
        {room + "  instance 1 2 3 name=\"" + std::string(1024, 'n') + "\"\nend\n",
         ":2: the instance name is longer than 1023 bytes"},
        {"map 3.3\n" + room + "  instance 1 2 3 text=\"x\"\nend\n", ":3: an instance's third text needs version 3.4"},
        {room + "  instance 1 2 3 name=\"open\nend\n", ":2: the quote is not closed"},
        {room + "  instance 1 2 3 name=\"a\\n\"\nend\n", ":2: only \\\" and \\\\ may follow \\ in quotes"},
        {room, ":1: the room has no \"end\""},
        {"region 0 0 -1 1\nend\n", ":1: write \"region <x> <y> <width> <height> ...\""},
        {"region 2147483647 0 1 1\nend\n", ":1: the region ends past the last room coordinate"},
        {"region 0 0 1 1\n  music Cave\nend\n", ":2: a region holds \"data\" lines"},
        {"map 3.0\nregion 0 0 1 1\n  data <A/>\nend\n", ":3: region properties needs version 3.1"},
        {"map 4.3\nremap 1 2\n", ":2: a subpalette remap needs version 4.4"},
        {"remap 1 2\nremap 1 3\n", ":2: subpalette 1 is remapped twice"},
        {"map 1.9\n", ":1: write \"map <major>.<minor>\""},
        {room + "end\nmap 4.4\n", ":3: \"map\" must be the first statement"},
        {"rooms 0 0\n", ":1: unknown statement \"rooms\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reason);
        Write("bad.txt", c.source);
        fs::remove(Path("bad.map"));
        std::string out;
        std::string err;
        EXPECT_EQ(Run({Path("bad.txt"), Path("bad.map")}, out, err), 1);
        EXPECT_EQ(err.rfind(Path("bad.txt") + c.reason, 0), 0u) << err;
        EXPECT_FALSE(fs::exists(Path("bad.map")));
        EXPECT_FALSE(fs::exists(Path("bad.map.part")));
    }
}

TEST_F(MapToolTest, AnOutputThatCannotBeWrittenLeavesNoFileBehind)
{
    Write("in.txt", "room 0 0\nend\n");
    std::string out;
    std::string err;
    EXPECT_EQ(Run({Path("in.txt"), Path("no/such/folder/out.map")}, out, err), 1);
    EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(Path("no")));

    // A file already there stays whole when the new one cannot be made.
    Write("keep.map", "old");
    fs::create_directories(Path("keep.map.part"));
    EXPECT_EQ(Run({Path("in.txt"), Path("keep.map")}, out, err), 1);
    EXPECT_EQ(Read("keep.map"), "old");
}

} // namespace
