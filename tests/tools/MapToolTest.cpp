// The map tool: its text form to a map file and back, older files printed,
// and sources refused with the file and line.
#include "engine/platform/TempFolder.h"

#include "map/MapText.h"
#include "map/MapTool.h"
#include "worldfiles/MapFile.h"

#include "foundation/EZNode.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

namespace fs = std::filesystem;

// Builds one row of 32 cells; last, when given, replaces only cell 31. Three spaces plus one
// before each cell is the dump's own layout, which matters because the round trip compares the
// text exactly.
std::string Row(const std::string& fill, const std::string& last = "")
{
    std::string row = "   ";
    for (int x = 0; x < 32; ++x)
    {
        row += " " + (x == 31 && !last.empty() ? last : fill);
    }
    return row + "\n";
}

// A whole layer takes 28 lines: its heading, 26 rows and the end. The line numbers expected
// further down are counted from that.
std::string Layer(int layer, const std::string& special)
{
    std::string text = "  layer " + std::to_string(layer) + "\n";
    for (int y = 0; y < 26; ++y)
    {
        // Rows 0, 3, 6 and so on up to 24 are filled, the others empty. Row 25 is an empty one, so
        // the special code stands alone in its last cell.
        text += Row(y % 3 == 0 ? "1,2" : ".", y == 25 ? special : "");
    }
    return text + "  end\n";
}

// Every statement of the form, in the order the dump prints them.
std::string FullText(const std::string& version)
{
    // The older versions leave out what they cannot hold. Swatch numbers need 3.2, subpalettes 4.3
    // and remaps 4.4, and the compiler refuses them in an earlier version.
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
    // Region data needs version 3.1, so the 2.0 text goes without this region. The empty region
    // after it is written for every version.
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

// Each test works in its own temporary folder and calls the tool's entry function directly, with
// no process started. The exit codes seen here are 0 for success, 1 for a refused input or a
// failed file and 2 for a wrong command line.
class MapToolTest : public ::testing::Test
{
protected:
    std::string Path(const std::string& name) const { return mFolder.Path(name); }

    // Binary mode writes the bytes unchanged, and the unnamed stream is closed before the call
    // returns. An existing file is replaced.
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
    // The versions lie on different sides of the format's limits: 2.0 has no region data, 3.1 has
    // it but no swatch numbers, 3.4 comes before subpalettes, and 4.4 takes everything.
    for (const std::string version : {"4.4", "3.4", "3.1", "2.0"})
    {
        SCOPED_TRACE(version);
        const std::string text = FullText(version);
        Write("in.txt", text);
        std::string out;
        std::string err;
        ASSERT_EQ(Run({Path("in.txt"), Path("out.map")}, out, err), 0) << err;
        ASSERT_EQ(Run({"--dump", Path("out.map")}, out, err), 0) << err;
        // An exact comparison, so FullText has to keep the dump's order of statements, spacing and
        // quoting.
        EXPECT_EQ(out, text);
        // The .part file is the name used while writing; none may remain after a successful run.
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
    // Rooms are looked up by x first and then by y.
    const MapRoom& room = map.Rooms.GetOrEmpty(-2).GetOrEmpty(0);
    // From "c3,0@2/255": column 3, row 0, the letter c as 2, swatch 2 and subpalette 255. The last
    // field is not always the written number: a code without one reads as 1, and in the legend
    // test /2 reads as 3.
    EXPECT_EQ(room.Cell(0, 31, 25), (MapCell{3, 0, 2, 2, 255}));
    EXPECT_EQ(room.Cell(2, 31, 25), (MapCell{1, 0, 1, 0, 1}));
    EXPECT_EQ(room.Cell(0, 0, 0), (MapCell{1, 2, 0, 0, 1}));
    // The text gives this room layers 0 and 2 only. A layer left out reads as empty cells, with -1
    // for both coordinates.
    EXPECT_EQ(room.Cell(1, 0, 0), (MapCell{-1, -1, 0, 0, 1}));
    EXPECT_EQ(room.Exits[MapRoom::kNorth].GetFlags(), 0x01 | 0x02 | 0x04 | 0x10 | 0x80);
    // The source says "From Heath", so the hashed name does not depend on case.
    EXPECT_EQ(room.Exits[MapRoom::kNorth].EntryName, HashedString::FromText("from heath"));
    ASSERT_EQ(room.InstanceIds.count, 2u);
    // This id has its top bit set, so it is compared as an unsigned number.
    EXPECT_EQ(static_cast<uint32_t>(room.InstanceIds[1]), 0x80000002u);
    // The escaped quotes of the source are stored as plain ones.
    EXPECT_EQ(map.Instances[1].Extra, "lamp \"post\"");
    // Right is one past the last column: the region starts at -2 and is 3 wide, which gives -2 + 3
    // = 1.
    EXPECT_EQ(map.Regions[0].Right, 1);
    EXPECT_EQ(map.Regions[0].HasBackColor, 1);
    // A remap is stored with both numbers raised by one, so "remap 3 7" is found at 4 as 8. That
    // lets -1 be a key: "remap -1 255" is found at 0 as 256.
    EXPECT_EQ(map.SubpaletteRemap.GetOrEmpty(4), 8);
    EXPECT_EQ(map.SubpaletteRemap.GetOrEmpty(0), 256);

    // The same source gives the same bytes.
    ASSERT_EQ(Run({Path("in.txt"), Path("again.map")}, out, err), 0) << err;
    // Equal bytes from a second run rule out anything in the file that varies between runs, such
    // as the time or leftover memory.
    EXPECT_EQ(Read("again.map"), bytes);
}

TEST_F(MapToolTest, DumpShowsHowTheGameReadsAnOddSizedOrDamagedFile)
{
    MapFileContents map;
    map.Header.Major = 3;
    map.Header.Minor = 2;
    // The text form always has rooms of 32 x 26 cells, so a larger room has to be made through
    // MapFile and not through the compiler.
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
    // The true size appears as a comment line under the version, which leaves the dump's
    // statements in their usual form.
    EXPECT_EQ(out.rfind("map 3.2\n# the file's rooms are 34 x 28 cells in 3 layers", 0), 0u) << out;
    // The cell's fourth field, 1, is printed as the swatch in "4,4@1". Its untouched neighbours
    // come out as 0,0 and not as the dot of an empty cell.
    EXPECT_NE(out.find("\n    4,4@1 0,0 0,0"), std::string::npos) << out;

    // After 100 bytes the file still announces one room but no longer holds it. The reader has to
    // compare the count with the bytes left before it goes on.
    Write("cut.map", bytes.substr(0, 100));
    // Still holds the first dump; cleared so that the last check shows that a failed dump prints
    // nothing.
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
        // Takes away what an earlier case may have left, so one failure does not spread to the
        // cases after it. Removing a file that does not exist is no error.
        fs::remove(Path("bad.map"));
        std::string out;
        std::string err;
        EXPECT_EQ(Run({Path("bad.txt"), Path("bad.map")}, out, err), 1);
        // The error must begin with the path and reason, but may say more after them.
        EXPECT_EQ(err.rfind(Path("bad.txt") + c.reason, 0), 0u) << err;
        EXPECT_FALSE(fs::exists(Path("bad.map")));
        // A refused source must not leave a half-written temporary file either.
        EXPECT_FALSE(fs::exists(Path("bad.map.part")));
    }
}

// A layer of chars: 26 numbered rows of 32 chars, the given one at (x, y).
std::string CharLayer(int layer, const std::string& form, int columns, int rows, char fill, int x, int y, char mark)
{
    // The size comes from columns and rows: 32 by 26 for chars, 16 by 13 for blocks, where one
    // char stands for two by two cells. Tests pass other sizes to get a refusal.
    std::string text = "  layer " + std::to_string(layer) + " " + form + "\n";
    for (int r = 0; r < rows; ++r)
    {
        // Parentheses are needed here: with braces the count and the char would be taken as a list
        // of two characters.
        std::string row(static_cast<std::size_t>(columns), fill);
        if (r == y)
        {
            row[static_cast<std::size_t>(x)] = mark;
        }
        // Every row starts with its own number, counted from 0, and the compiler checks it.
        text += "  " + std::to_string(r) + " " + row + "\n";
    }
    return text + "  end\n";
}

TEST_F(MapToolTest, LegendLayersGiveTheCellsTheirCodesName)
{
    // Chars: one code a cell; blocks: one code for all four cells or four
    // from the top left.
    std::string text = "legend # 1,0/2\nlegend w a0,0/3\nlegend B 4,0 5,0 4,1 5,1\n";
    text += "room 0 0\n";
    // The B at column 3, row 2 of the blocks covers cells 6 and 7 of rows 4 and 5.
    text += CharLayer(0, "blocks", 16, 13, 'w', 3, 2, 'B');
    text += CharLayer(1, "chars", 32, 26, '.', 31, 25, '#');
    text += "end\n";
    Write("legend.txt", text);
    std::string out;
    std::string err;
    ASSERT_EQ(Run({Path("legend.txt"), Path("legend.map")}, out, err), 0) << err;
    const std::string bytes = Read("legend.map");
    MapFileContents map;
    std::string error;
    ASSERT_TRUE(MapFile::Read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), map, error)) << error;
    const MapRoom& room = map.Rooms.GetOrEmpty(0).GetOrEmpty(0);
    // The legend's "1,0/2" reaches the cell with 3 as its subpalette field, one above the written
    // number.
    EXPECT_EQ(room.Cell(1, 31, 25), (MapCell{1, 0, 0, 0, 3}));
    EXPECT_EQ(room.Cell(1, 0, 0), (MapCell{-1, -1, 0, 0, 1}));
    // The char w has a single code, so all four cells of its block get the same one. The check of
    // cell 1, 1 below looks at the opposite corner of that block.
    EXPECT_EQ(room.Cell(0, 0, 0), (MapCell{0, 0, 1, 0, 4}));
    EXPECT_EQ(room.Cell(0, 1, 1), (MapCell{0, 0, 1, 0, 4}));
    // The four codes of B go to the top left, top right, bottom left and bottom right cell, in
    // that order.
    EXPECT_EQ(room.Cell(0, 6, 4), (MapCell{4, 0, 0, 0, 1}));
    EXPECT_EQ(room.Cell(0, 7, 4), (MapCell{5, 0, 0, 0, 1}));
    EXPECT_EQ(room.Cell(0, 6, 5), (MapCell{4, 1, 0, 0, 1}));
    EXPECT_EQ(room.Cell(0, 7, 5), (MapCell{5, 1, 0, 0, 1}));
    // The next block to the right is w again, so B did not spill past its own four cells.
    EXPECT_EQ(room.Cell(0, 8, 4), (MapCell{0, 0, 1, 0, 4}));

    // The dump spells every cell out; that text compiles to the same bytes.
    ASSERT_EQ(Run({"--dump", Path("legend.map")}, out, err), 0) << err;
    Write("spelled.txt", out);
    ASSERT_EQ(Run({Path("spelled.txt"), Path("spelled.map")}, out, err), 0) << err;
    // The dump knows nothing of the legend, yet the bytes match, so a legend is only a shorter way
    // of writing and leaves no trace in the file.
    EXPECT_EQ(Read("spelled.map"), bytes);
}

TEST_F(MapToolTest, BadLegendsAndCharRowsNameTheLine)
{
    const std::string legend = "legend # 1,0\nlegend B 4,0 5,0 4,1 5,1\n";
    const std::string room = legend + "room 0 0\n";
    // The dot cannot be defined, as it already means an empty cell. B is refused in a chars layer,
    // where one char has room for one cell only.
    const struct
    {
        std::string source;
        const char* reason;
    } cases[] = {
        {"legend ## 1,0\n", ":1: write \"legend <char> <cell code>\""},
        {"legend . 1,0\n", ":1: write \"legend <char> <cell code>\""},
        {"legend # 1,0 2,0\n", ":1: write \"legend <char> <cell code>\""},
        {"legend # x\n", ":1: \"x\" is not a cell code"},
        {legend + "legend # 2,0\n", ":3: the legend char \"#\" is given twice"},
        {room + CharLayer(1, "chars", 32, 26, '.', 4, 7, '?'), ":12: \"?\" is not in the legend"},
        {room + CharLayer(1, "chars", 32, 26, '.', 4, 0, 'B'), ":5: \"B\" is a block of four cells (legend line 2)"},
        {room + CharLayer(1, "chars", 31, 26, '.', 0, 0, '.'), ":5: a row has 32 chars, not 31"},
        {room + "  layer 1 chars\n  1 " + std::string(32, '.') + "\n", ":5: write row 0 as \"0 <32 chars>\""},
        {room + CharLayer(1, "blocks", 16, 12, '.', 0, 0, '.') + "end\n", ":17: a layer has 13 rows"},
        {room + "  layer 1 pixels\n", ":4: write \"layer <0, 1 or 2>\", or \"layer <0, 1 or 2> chars|blocks\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reason);
        Write("bad.txt", c.source);
        std::string out;
        std::string err;
        EXPECT_EQ(Run({Path("bad.txt"), Path("bad.map")}, out, err), 1);
        EXPECT_EQ(err.rfind(Path("bad.txt") + c.reason, 0), 0u) << err;
        EXPECT_FALSE(fs::exists(Path("bad.map")));
    }
}

// A campaign source with two maps and its built files; each case breaks one
// name and the check must name the file and line.
class CampaignCheckTest : public MapToolTest
{
protected:
    // The built files hold a single byte each. The good campaign still passes, so the check looks
    // for the presence of these files and not at their content.
    void SetUp() override
    {
        fs::create_directories(Path("built"));
        for (const char* file : {"T_One.map", "T_Two.map", "t_tiles.bmp", "t_tiles.col", "t_tiles.cus", "t_tiles.ani"})
        {
            Write(std::string("built/") + file, "x");
        }
    }

    std::string Campaign(const std::string& start, const std::string& swatch, const std::string& palette,
                         const std::string& twoSrc)
    {
        return "<?xml version=\"1.0\"?>\n"
               "<Root>\n"
               "  <Campaign ID=\"T\">\n"
               "    <Metadata><Entry MapName=\"" + start + "\"/></Metadata>\n"
               "    <Maps>\n"
               "      <Map Name=\"One\" Src=\"T_One.map\"><Swatch Name=\"Ground\"/></Map>\n"
               "      <Map Name=\"Two\" Src=\"" + twoSrc + "\">\n"
               "        <Swatch Name=\"" + swatch + "\"/>\n"
               "      </Map>\n"
               "    </Maps>\n"
               "    <Swatches><Swatch Name=\"Ground\"><Palette Name=\"" + palette + "\"/></Swatch></Swatches>\n"
               "    <Palettes>\n"
               "      <Palette Name=\"Tiles\" Src=\"t_tiles.bmp\" Collision=\"t_tiles.col\"\n"
               "               Custom=\"t_tiles.cus\" Animation=\"t_tiles.ani\"/>\n"
               "    </Palettes>\n"
               "  </Campaign>\n"
               "</Root>\n";
    }

    // The map's text source is picked up from beside the campaign file. Only T_One.map.txt is ever
    // written, and the good case passes without one for the second map.
    int Check(std::string& err)
    {
        std::string out;
        return Run({"--check", Path("T_Campaign.hdd.xml"), Path("built")}, out, err);
    }
};

TEST_F(CampaignCheckTest, ACampaignNamingAMissingSwatchMapOrFileIsRefusedAtItsLine)
{
    // Uses a legend and an exit to the other map, the two things the later map sources get wrong.
    const std::string good = "legend # 1,0\nroom 0 0\n  exit north map=Two\nend\n";
    // Swatch names match regardless of case, since "ground" is accepted for "Ground", but palette
    // names must match exactly, since "tiles" is refused. Swatches count from 0, so with one
    // swatch in the map "@1" is already out of range.
    const struct
    {
        std::string campaign;
        std::string mapSource;
        const char* fault;
    } cases[] = {
        {Campaign("One", "ground", "Tiles", "T_Two.map"), good, nullptr},
        {Campaign("One", "Rocks", "Tiles", "T_Two.map"), good,
         "T_Campaign.hdd.xml:8: map \"Two\" names the swatch \"Rocks\", which the campaign does not define"},
        {Campaign("Three", "Ground", "Tiles", "T_Two.map"), good,
         "T_Campaign.hdd.xml:4: the start map \"Three\" is not a map of the campaign"},
        {Campaign("One", "Ground", "Tiles", "T_Gone.map"), good,
         "T_Campaign.hdd.xml:7: map \"Two\": the map file \"T_Gone.map\" is missing from the built files"},
        {Campaign("One", "Ground", "tiles", "T_Two.map"), good,
         "T_Campaign.hdd.xml:11: swatch \"Ground\" names the palette \"tiles\", which the campaign does not define"},
        {Campaign("One", "Ground", "Tiles", "T_Two.map"), "room 0 0\n  exit east map=Lane\nend\n",
         "T_One.map.txt:2: the exit leads to the map \"Lane\", which the campaign does not list"},
        {Campaign("One", "Ground", "Tiles", "T_Two.map"), "legend # 1,0@1\nroom 0 0\nend\n",
         "T_One.map.txt:1: the cell \"1,0@1\" names swatch 1; the map has 1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fault != nullptr ? c.fault : "good");
        Write("T_Campaign.hdd.xml", c.campaign);
        Write("T_One.map.txt", c.mapSource);
        std::string err;
        EXPECT_EQ(Check(err), c.fault != nullptr ? 1 : 0) << err;
        if (c.fault != nullptr)
        {
            // The fault starts with a file name, so Path turns it into the full path. The line
            // feed at its end makes the whole first line count, though further faults may follow.
            EXPECT_EQ(err.rfind(Path(c.fault) + "\n", 0), 0u) << err;
        }
    }

    // A palette file the build did not make.
    Write("T_Campaign.hdd.xml", Campaign("One", "Ground", "Tiles", "T_Two.map"));
    Write("T_One.map.txt", good);
    fs::remove(Path("built/t_tiles.cus"));
    std::string err;
    EXPECT_EQ(Check(err), 1);
    // The complete text is compared, so the one missing file must give exactly one fault, on the
    // palette's line.
    EXPECT_EQ(err, Path("T_Campaign.hdd.xml") +
                       ":13: palette \"Tiles\": its Custom file \"t_tiles.cus\" is missing from the built files\n");
}

TEST_F(CampaignCheckTest, TheShippedCampaignPassesAgainstItsPackageAndAWrongCommandLineIsAUsageError)
{
    const std::string campaign = VOST_SOURCE_DIR "/data/campaign/HM_Holmak Mirrow.hdd.xml";
    // The paths are quoted because they may contain spaces. Sending the output to /dev/null needs
    // a POSIX shell.
    const std::string extract = std::string("\"") + VOST_VPK_TOOL + "\" extract \"" + VOST_GAME_DIR +
                                "/HolFore.vpk\" \"" + Path("package") + "\" >/dev/null";
    // Without the extracted package the check below would only report missing files, so a failed
    // extraction ends the test.
    ASSERT_EQ(std::system(extract.c_str()), 0);
    std::string out;
    std::string err;
    EXPECT_EQ(Run({"--check", campaign, Path("package")}, out, err), 0) << err;
    // Against files that lack its maps it names each one.
    EXPECT_EQ(Run({"--check", campaign, Path("built")}, out, err), 1);
    EXPECT_NE(err.find("the map file \"HM_Cardamom.map\" is missing"), std::string::npos) << err;
    EXPECT_EQ(Run({"--check", Path("built")}, out, err), 2);
    // A folder given in place of the campaign file counts as a wrong command line, with exit code
    // 2, and not as a faulty campaign.
    EXPECT_EQ(Run({"--check", Path("built"), Path("built")}, out, err), 2);
}

TEST_F(MapToolTest, AnOutputThatCannotBeWrittenLeavesNoFileBehind)
{
    Write("in.txt", "room 0 0\nend\n");
    std::string out;
    std::string err;
    EXPECT_EQ(Run({Path("in.txt"), Path("no/such/folder/out.map")}, out, err), 1);
    EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
    // The tool does not create missing folders on the way to its output.
    EXPECT_FALSE(fs::exists(Path("no")));

    // A file already there stays whole when the new one cannot be made.
    Write("keep.map", "old");
    // A folder with the temporary file's name prevents that file from being opened. The write
    // fails before keep.map is touched, so its old content must remain.
    fs::create_directories(Path("keep.map.part"));
    EXPECT_EQ(Run({Path("in.txt"), Path("keep.map")}, out, err), 1);
    EXPECT_EQ(Read("keep.map"), "old");
}

// Instance documents: each record with a template becomes the template's
// document placed at the record, with its GUID and template named; a foe's
// template (it has a class) gets no GUID, and a template's own GUID stays.
TEST_F(MapToolTest, InstancesBecomeTheirTemplatesPlacedWithGuidsOnlyWhereStateMustLast)
{
    // Builds a node from its name and pairs of attribute and value, so that the templates below
    // can be written as short lists.
    const auto node = [](const char* name, std::initializer_list<std::pair<const char*, const char*>> values = {})
    {
        EZNode n;
        n.SetName(HashedString::FromText(name));
        for (const auto& [key, value] : values)
        {
            n.SetText(HashedString::FromText(key), value);
        }
        return n;
    };
    // Writes the template in the engine's binary document form, since the tool reads built
    // documents and not their sources.
    const auto writeTemplate = [&](const std::string& name, std::initializer_list<EZNode> children)
    {
        EZNode root = node("Entity");
        for (const EZNode& child : children)
        {
            root.AddChild(child);
        }
        std::string bytes;
        ASSERT_TRUE(EZNode::WriteDocument(bytes, root));
        Write(name + ".vdd", bytes);
    };
    // The three templates cover the cases: no class, a class without a GUID, and a class with a
    // GUID of its own. Their Spatial nodes are empty, so any position found later was added by the
    // tool.
    writeTemplate("Coin", {node("Spatial"), node("Delete")});
    writeTemplate("Foe", {node("Spatial"), node("Class", {{"Name", "HolmakEntity"}}), node("Health", {{"Max", "2"}})});
    writeTemplate("Boss", {node("Class", {{"Name", "HolmakEntity"}}), node("GUID", {{"GUID", "00030202"}}),
                           node("Spatial")});
    Write("room.map.txt", "room 0 0\n"
                          "  instance 0x00020003 112 120 definition=Coin\n"
                          "  instance 0x00020005 160.5 176 definition=Foe\n"
                          "  instance 7 176 96 definition=Boss\n"
                          "  instance 8 10 10 name=Bare\n"
                          "end\n");
    std::string out;
    std::string err;
    // The folder holding the templates also receives the documents. A document's name is the given
    // prefix, EntInst_ and the instance id as eight hexadecimal digits.
    ASSERT_EQ(Run({"--instances", Path("room.map.txt"), mFolder.Path(), "HM_"}, out, err), 0) << err;
    const auto read = [&](const std::string& name)
    {
        const std::string bytes = Read(name);
        EZNode root;
        EXPECT_TRUE(EZNode::ReadDocument(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), root)) << name;
        return root;
    };
    // Lists the names of the direct children in order, each followed by a space, so one comparison
    // checks both which nodes exist and their order.
    const auto names = [](const EZNode& root)
    {
        std::string list;
        for (uint32_t i = 0; i < root.GetChildCount(); ++i)
        {
            const char* text = root.GetChild(i).GetName().GetText();
            list += std::string(text != nullptr ? text : "?") + " ";
        }
        return list;
    };
    const auto id = [](const char* text) { return HashedString::FromText(text); };
    const auto position = [&](const EZNode& root)
    {
        const EZNode& v = root.FindChild(0, id("Spatial")).FindChild(0, id("Position")).FindChild(0, id("Vector"));
        return std::string(v.GetValue(id("X")).GetText()) + "," + v.GetValue(id("Y")).GetText();
    };

    const EZNode coin = read("HM_EntInst_00020003.vdd");
    // GUID and EntInst stand before the template's own nodes, which keep their order.
    EXPECT_EQ(names(coin), "GUID EntInst Spatial Delete ");
    // For a template without a class the GUID is the instance's id, written like the one in the
    // file name.
    EXPECT_STREQ(coin.FindChild(0, id("GUID")).GetValue(id("GUID")).GetText(), "00020003");
    EXPECT_STREQ(coin.FindChild(0, id("EntInst")).GetValue(id("Template")).GetText(), "Coin");
    EXPECT_EQ(position(coin), "112,120");

    const EZNode foe = read("HM_EntInst_00020005.vdd");
    // With a class, that node comes first, EntInst follows and no GUID is added.
    EXPECT_EQ(names(foe), "Class EntInst Spatial Health ");
    // The fraction of 160.5 is kept, while the whole number 112 above is written without a decimal
    // point.
    EXPECT_EQ(position(foe), "160.5,176");

    const EZNode boss = read("HM_EntInst_00000007.vdd");
    EXPECT_EQ(names(boss), "Class GUID EntInst Spatial ");
    // The instance's id is 7, but the GUID the template brought along wins over it.
    EXPECT_STREQ(boss.FindChild(0, id("GUID")).GetValue(id("GUID")).GetText(), "00030202");
    EXPECT_FALSE(fs::exists(Path("HM_EntInst_00000008.vdd"))) << "a record without a template has no document";

    // A template that was not built names the instance and the template.
    Write("bad.map.txt", "room 0 0\n  instance 9 0 0 definition=Missing\nend\n");
    // A definition without a built template fails the run with 1, and the error names the id in
    // its eight-digit form.
    EXPECT_EQ(Run({"--instances", Path("bad.map.txt"), mFolder.Path(), "HM_"}, out, err), 1);
    EXPECT_NE(err.find("instance 00000009 names the template \"Missing\""), std::string::npos) << err;
    // Leaving out the prefix is a usage error, even though the map text itself is good.
    EXPECT_EQ(Run({"--instances", Path("room.map.txt"), mFolder.Path()}, out, err), 2);
}

} // namespace
