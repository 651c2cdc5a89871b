// The swatch tool: a sheet and its companion files from the text form, read
// back by the game's readers, and sources refused with the file and line.
#include "engine/platform/TempFolder.h"

#include "pix/PixTool.h"
#include "swatch/SwatchTool.h"
#include "worldfiles/SwatchFile.h"

#include "foundation/HashedString.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

namespace fs = std::filesystem;

// Runs the swatch tool inside the test process on text sources written to a temporary folder, then
// checks the files it leaves there. Good output is read back through SwatchFile, with the
// collision, custom and animation readers filling one SwatchInfo between them, and the bitmap is
// compared with what the pix tool encodes from the same text. Refused sources must give status 1,
// a message that starts with the source's path and line, and no output files. This sheet is shared
// by the tests: 24 by 16 pixels, which makes 3 by 2 tiles of 8 pixels.
const std::string kSheet = "size 24 16\npalette pal.palette\nbits 8\nlegend g 26\nlegend d 15\nfill d\nrect 0 0 8 8 g\n";

class SwatchToolTest : public ::testing::Test
{
protected:
    // Runs before each test on a fresh folder. The palette goes beside the sheet source because
    // the sheet names it without a folder. copy_file throws if the copy fails, which fails the
    // test before its body runs.
    void SetUp() override
    {
        fs::copy_file(std::string(VOST_SOURCE_DIR) + "/data/engine/nes_palette_w_trans.pal.palette",
                      Path("art/pal.palette"));
        Write("art/tiles.bmp.pix", kSheet);
    }

    // Also creates the parent folders of the name on disk, so asking for "out/tiles" is enough to
    // make "out" exist before the tool writes there.
    std::string Path(const std::string& name) const
    {
        fs::create_directories(fs::path(mFolder.Path(name)).parent_path());
        return mFolder.Path(name);
    }

    // Replaces any earlier file of that name. Binary mode keeps the bytes as given, and the stream
    // is closed on return, so the tool sees the full text.
    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }

    // A failed read is recorded but does not stop the test; the caller then gets whatever bytes
    // arrived.
    std::string Read(const std::string& name)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(platform::ReadWholeFile(Path(name), bytes)) << name;
        return std::string(bytes.begin(), bytes.end());
    }

    // Takes the reader as a template argument so that the three SwatchFile functions can share it.
    // ASSERT_TRUE leaves only this helper, so after a failed read the calling test still goes on
    // to its own checks.
    template <typename Reader>
    void ReadInto(const std::string& name, Reader reader, SwatchInfo& swatch)
    {
        const std::string bytes = Read(name);
        std::string error;
        ASSERT_TRUE(reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), swatch, error)) << error;
    }

    platformtest::TempFolder mFolder;
};

TEST_F(SwatchToolTest, TheSheetAndTheThreeFilesAreWhatTheReadersTake)
{
    // The dot stands for kind 0. Data lines before the first variant belong to the custom entry
    // itself, and those after a variant belong to that variant. The sheet path is found from the
    // source's own folder, as the working directory is never changed.
    Write("t.swatch", "sheet art/tiles.bmp.pix\n"
                      "collision\n"
                      "  1 . 7\n"
                      "  2 14 255\n"
                      "end\n"
                      "animation Water 0.5 random\n"
                      "  frame 0 0\n"
                      "  frame 2 1\n"
                      "end\n"
                      "animation \"Slow lava\" 2\n"
                      "  frame 1 1\n"
                      "end\n"
                      "custom Spikes\n"
                      "  data <Replace Visual=\"1\"/>\n"
                      "  data <VKill/>\n"
                      "  variant Off 0 1\n"
                      "  variant On 1 1\n"
                      "  data <Deadly Kind='2'/>\n"
                      "end\n");
    std::string err;
    ASSERT_EQ(swatchtool::RunSwatch({Path("t.swatch"), Path("out/tiles")}, err), 0) << err;

    SwatchInfo swatch;
    ReadInto("out/tiles.col", &SwatchFile::ReadCollision, swatch);
    ReadInto("out/tiles.cus", &SwatchFile::ReadCustoms, swatch);
    ReadInto("out/tiles.ani", &SwatchFile::ReadAnimations, swatch);
    EXPECT_EQ(swatch.CollisionRows, 2);
    EXPECT_EQ(swatch.CollisionColumns, 3);
    // The grid is stored column by column: the rows "1 . 7" and "2 14 255" become 1 2, 0 14, 7
    // 255. Column 2, row 1 is therefore at 2 * 2 + 1 = 5, which holds 255.
    EXPECT_EQ(swatch.Collision, (std::vector<uint8_t>{1, 2, 0, 14, 7, 255}));
    EXPECT_EQ(swatch.GetCollisionKind(2, 1), 255);

    // The count is asserted, not just expected, because the lines below index into the array.
    ASSERT_EQ(swatch.Animations.count, 2u);
    EXPECT_EQ(swatch.Animations[0].Name, "Water");
    EXPECT_EQ(swatch.Animations[0].Period, 0.5f);
    EXPECT_EQ(swatch.Animations[0].RandomPhase, 1);
    ASSERT_EQ(swatch.Animations[0].Frames.count, 2u);
    EXPECT_EQ(swatch.Animations[0].Frames[1], (SwatchAnimation::Frame{2, 1}));
    EXPECT_EQ(swatch.Animations[1].Name, "Slow lava");
    EXPECT_EQ(swatch.Animations[1].RandomPhase, 0);

    ASSERT_EQ(swatch.Customs.count, 1u);
    const SwatchCustomEntry& spikes = swatch.Customs[0];
    // The two data lines are joined by a newline with none at the end; the variants' data is not
    // mixed in.
    EXPECT_EQ(spikes.Properties, "<Replace Visual=\"1\"/>\n<VKill/>");
    EXPECT_FALSE(spikes.Data.FindChild(0, HashedString::FromText("VKill")).IsNull());
    ASSERT_EQ(spikes.Variants.count, 2u);
    // Off has no data line after it, so it stays empty and does not inherit the entry's
    // properties.
    EXPECT_EQ(spikes.Variants[0].Properties, "");
    EXPECT_EQ(spikes.Variants[1].Name, "On");
    EXPECT_EQ(spikes.Variants[1].Column, 1);
    EXPECT_EQ(spikes.Variants[1].Data.FindChild(0, HashedString::FromText("Deadly")).GetValue(HashedString::FromText("Kind")),
              "2");

    // The sheet is the pix tool's picture of the same source.
    pixtool::Picture picture;
    std::string error;
    ASSERT_TRUE(pixtool::ParsePicture(kSheet, Path("art/tiles.bmp.pix"), picture, error)) << error;
    std::vector<uint8_t> bmp;
    ASSERT_TRUE(pixtool::EncodePicture(picture, "x.bmp", bmp, error)) << error;
    EXPECT_EQ(Read("out/tiles.bmp"), std::string(bmp.begin(), bmp.end()));
}

TEST_F(SwatchToolTest, WithoutAGridTheSheetGivesOneOfNoneAndWithoutASheetNoPictureIsMade)
{
    Write("a.swatch", "sheet art/tiles.bmp.pix\n");
    std::string err;
    ASSERT_EQ(swatchtool::RunSwatch({Path("a.swatch"), Path("a")}, err), 0) << err;
    SwatchInfo swatch;
    ReadInto("a.col", &SwatchFile::ReadCollision, swatch);
    EXPECT_EQ(swatch.CollisionRows, 2);
    EXPECT_EQ(swatch.CollisionColumns, 3);
    // With no collision block the grid takes its size from the sheet, 3 * 2 = 6 tiles, all of kind
    // 0.
    EXPECT_EQ(swatch.Collision, std::vector<uint8_t>(6, 0));

    // With no sheet there is no size to match, so a grid of one tile is accepted.
    Write("b.swatch", "collision\n  4\nend\n");
    ASSERT_EQ(swatchtool::RunSwatch({Path("b.swatch"), Path("b")}, err), 0) << err;
    EXPECT_FALSE(fs::exists(Path("b.bmp")));
    ReadInto("b.col", &SwatchFile::ReadCollision, swatch);
    // The same SwatchInfo is used again, so this also shows that reading replaces the six old
    // kinds and does not add to them.
    EXPECT_EQ(swatch.Collision, std::vector<uint8_t>{4});
}

TEST_F(SwatchToolTest, BadSourcesNameTheFileAndLineAndWriteNothing)
{
    const std::string sheet = "sheet art/tiles.bmp.pix\n";
    // Reasons are beginnings of messages, so some stop early. Clashes with the sheet are reported
    // on the sheet's line, even when the grid or frame stands further down. Columns run from 0 to
    // 2 and rows from 0 to 1, so frame (3, 0) and variant (0, 2) are each just one step off. A
    // block without its "end" is reported where it opens.
    const struct
    {
        std::string source;
        const char* reason;
    } cases[] = {
        {sheet + "collision\n 1 1\n 1 1\nend\n", ":1: the sheet is 3 x 2 tiles; the collision grid is 2 x 2"},
        {sheet + "animation W 1\n frame 3 0\nend\n", ":1: animation \"W\" has a frame off the sheet (3, 0)"},
        {sheet + "custom C\n variant V 0 2\nend\n", ":1: custom \"C\" has a variant off the sheet (0, 2)"},
        {"sheet art/missing.pix\n", ":1: cannot read the sheet"},
        {"collision\n 1 2\n 3\nend\n", ":3: the row has 1 kinds; the first had 2"},
        {"collision\n 256\nend\n", ":2: \"256\" is not a tile kind 0-255"},
        {"collision\n 1\n", ":1: the grid has no \"end\""},
        {"animation W 0\nend\n", ":1: write \"animation <name> <period in seconds, above 0> [random]\""},
        {"animation W 1 fast\nend\n", ":1: write \"animation"},
        {"animation W 1\nend\n", ":1: the animation has no frame"},
        {"animation W 1\n frame -1 0\nend\n", ":2: write \"frame <column> <row>\""},
        {"custom\n", ":1: write \"custom <name>\""},
        {"custom C\n variant V 1\nend\n", ":2: a custom entry holds"},
        {"custom \"" + std::string(1024, 'c') + "\"\nend\n", ":1: the name is longer than 1023 bytes"},
        {"sheet a\nsheet b\n", ":2: the sheet is given twice"},
        {"tiles x\n", ":1: unknown statement \"tiles\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reason);
        Write("bad.swatch", c.source);
        std::string err;
        EXPECT_EQ(swatchtool::RunSwatch({Path("bad.swatch"), Path("bad")}, err), 1);
        // rfind with position 0 matches only at the start, so nothing may come before the path.
        EXPECT_EQ(err.rfind(Path("bad.swatch") + c.reason, 0), 0u) << err;
        for (const char* ext : {".bmp", ".col", ".cus", ".ani"})
        {
            // The cases share one output name, so a file written by one case would make the later
            // ones fail as well.
            EXPECT_FALSE(fs::exists(Path(std::string("bad") + ext))) << ext;
        }
    }

    // A 24-bit sheet cannot be the 8-bit picture the game packs.
    Write("art/deep.bmp.pix", "size 8 8\nlegend r #FF0000\nfill r\n");
    Write("deep.swatch", "sheet art/deep.bmp.pix\n");
    std::string err;
    EXPECT_EQ(swatchtool::RunSwatch({Path("deep.swatch"), Path("deep")}, err), 1);
    EXPECT_EQ(err.rfind(Path("deep.swatch") + ":1: the sheet must be an 8-bit picture", 0), 0u) << err;
}

TEST_F(SwatchToolTest, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsWritten)
{
    // The source is itself named tiles.col, so the output base "tiles" would put the collision
    // file on top of it.
    Write("tiles.col", "sheet art/tiles.bmp.pix\n");
    const std::string source = Read("tiles.col");
    std::string err;
    EXPECT_EQ(swatchtool::RunSwatch({Path("tiles.col"), Path("tiles")}, err), 1);
    EXPECT_NE(err.find("is the input"), std::string::npos) << err;
    EXPECT_EQ(Read("tiles.col"), source);
    // The bitmap does not clash with the input, yet it must be missing too: the check has to cover
    // all outputs before the first is written.
    EXPECT_FALSE(fs::exists(Path("tiles.bmp")));
    EXPECT_FALSE(fs::exists(Path("tiles.cus")));

    // The sheet's source is an input too.
    Write("art/sheet.bmp", kSheet);
    // Here the clash is with the sheet's text, which sits under the very name the bitmap would
    // get.
    Write("s.swatch", "sheet art/sheet.bmp\n");
    EXPECT_EQ(swatchtool::RunSwatch({Path("s.swatch"), Path("art/sheet")}, err), 1);
    EXPECT_NE(err.find("is the input"), std::string::npos) << err;
    EXPECT_EQ(Read("art/sheet.bmp"), kSheet);
    EXPECT_FALSE(fs::exists(Path("art/sheet.col")));
}

} // namespace
