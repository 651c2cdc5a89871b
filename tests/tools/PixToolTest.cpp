/*
 * Draws small pictures from text and checks the pixels, either as parsed or after encoding and
 * reading back with the engine's BMP and DDS readers. A source is parsed into a picture first, and
 * the output name given to the encoder then selects the format. Build takes a text through both
 * steps, while Letters stops after parsing and turns the pixels into legend letters so that
 * drawings can be compared as text. The rest covers drawing areas, the fixed cell layouts of the
 * engine and the messages for refused sources, which start with file and line.
 */
#include "pix/PixTool.h"

#include "renderer/DdsReader.h"
#include "renderer/VImage.h"

#include <gtest/gtest.h>

namespace
{

const std::string kPalette = std::string(VOST_SOURCE_DIR) + "/data/engine/nes_palette_w_trans.pal.palette";
// Sources name the palette relative to their own file.
const std::string kSourceName = std::string(VOST_SOURCE_DIR) + "/data/engine/test.pix";

// Both steps must succeed, but a failure is only recorded, since a function that returns a value
// cannot use ASSERT. The source name matters for the palette statement, which looks beside that
// file.
std::vector<uint8_t> Build(const std::string& text, const std::string& output)
{
    pixtool::Picture picture;
    std::string error;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(pixtool::ParsePicture(text, kSourceName, picture, error)) << error;
    EXPECT_TRUE(pixtool::EncodePicture(picture, output, bytes, error)) << error;
    return bytes;
}

TEST(PixToolTest, TrueColourBmpReadsBackThroughTheEngine)
{
    // The fill comes before the rows and the rectangle, which draw over it. The picture is r g .
    // above . . r, so the two rows differ and an upside-down result would show.
    const std::string source = "size 3 2\n"
                               "legend r #FF0000\n"
                               "legend g #00FF0080\n"
                               "legend . #000000\n"
                               "fill .\n"
                               "rows 0 0\n"
                               "rg\n"
                               "end\n"
                               "rect 2 1 1 1 r\n";
    // The size comes first; "bits" after it.
    for (int bits : {24, 32})
    {
        // Inserted after the first newline, so that bits is the second statement. The upper-case
        // ending of the output name must be accepted as well.
        std::string text = source;
        text.insert(text.find('\n') + 1, "bits " + std::to_string(bits) + "\n");
        const std::vector<uint8_t> bytes = Build(text, "x.BMP");
        VImage image;
        ASSERT_TRUE(image.LoadBMPFromMemory(bytes.data(), bytes.size()));
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 2);
        EXPECT_EQ(image.bitsPerPixel, bits);
        // The pixel's fields are in the order blue, green, red, alpha, so this is opaque red.
        EXPECT_EQ(image.GetPixel(0, 0), (VImagePixel{0, 0, 255, 255}));
        EXPECT_EQ(image.GetPixel(1, 0).green, 255);
        // Only 32 bits have room for the alpha of g, 0x80; a 24-bit picture reads back as opaque.
        EXPECT_EQ(image.GetPixel(1, 0).alpha, bits == 32 ? 0x80 : 255);
        EXPECT_EQ(image.GetPixel(2, 0), (VImagePixel{0, 0, 0, 255}));
        EXPECT_EQ(image.GetPixel(2, 1), (VImagePixel{0, 0, 255, 255}));
    }
}

TEST(PixToolTest, PalettedBmpCarriesTheWholePaletteAndIndices)
{
    // A legend letter can name a palette entry by number, as a does, or by a colour to be looked
    // up, as b does. The scale statement after the drawing doubles 2 x 1 to 4 x 2.
    const std::vector<uint8_t> bytes = Build("size 2 1\npalette nes_palette_w_trans.pal.palette\nbits 8\n"
                                             "legend a 15\nlegend b #FFFFFFFF\nrows 0 0\nab\nend\nscale 2\n",
                                             "x.bmp");
    VImage image;
    ASSERT_TRUE(image.LoadBMPFromMemory(bytes.data(), bytes.size()));
    EXPECT_EQ(image.bitsPerPixel, 8);
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 2);
    ASSERT_EQ(image.palette.size(), 1024u);
    // Entry 15 is the transparent magenta; white is first found at row 2, column 0.
    EXPECT_EQ(image.rows[0], 15);
    // Doubling puts b in columns 2 and 3. Its white is entry 16 * 2 + 0 = 32; row 3, column 0 is
    // white too, at 48, but the first match counts.
    EXPECT_EQ(image.rows[2], 32);
    EXPECT_EQ(image.GetPixel(3, 1), (VImagePixel{255, 255, 255, 255}));
    // Entry 15 has alpha 0 in the palette, yet a pixel of an 8-bit picture reads back as opaque.
    EXPECT_EQ(image.GetPixel(0, 0), (VImagePixel{255, 0, 255, 255}));
}

TEST(PixToolTest, DdsIsThirtyTwoBitTopRowFirst)
{
    const std::vector<uint8_t> bytes =
        Build("size 2 2\nlegend a #10203040\nlegend b #FFFFFFFF\nfill b\nrows 0 0\na\nend\n", "x.dds");
    // The DDS magic and header take 128 bytes; 2 x 2 pixels of four bytes add 16.
    ASSERT_EQ(bytes.size(), 128u + 16u);
    DdsImage image;
    std::string error;
    ASSERT_TRUE(ReadDds(bytes.data(), bytes.size(), image, error)) << error;
    EXPECT_EQ(image.format, platform::PixelFormat::A8R8G8B8);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    ASSERT_EQ(image.levelData.size(), 1u);
    // The first eight bytes are the top row: #10203040 stored as blue 30, green 20, red 10, alpha
    // 40, then the white of the fill.
    const uint8_t* p = image.levelData[0];
    EXPECT_EQ(std::vector<uint8_t>(p, p + 8),
              (std::vector<uint8_t>{0x30, 0x20, 0x10, 0x40, 255, 255, 255, 255}));
}

TEST(PixToolTest, NoiseIsSeededAndRepeatable)
{
    const std::string text = "size 16 16\nlegend a #000000\nlegend b #FFFFFF\nnoise 7 ab\n";
    const std::vector<uint8_t> first = Build(text, "n.dds");
    EXPECT_EQ(first, Build(text, "n.dds"));
    // Only the seed differs, 8 for 7, so the seed alone must change the picture.
    EXPECT_NE(first, Build("size 16 16\nlegend a #000000\nlegend b #FFFFFF\nnoise 8 ab\n", "n.dds"));
    size_t white = 0;
    // Skips the header and looks at the blue byte of each pixel, which is enough to tell black
    // from white. Of 256 pixels about half should be white; the limits are a quarter and three
    // quarters. The seed is fixed, so the count is the same on each run.
    for (size_t k = 128; k < first.size(); k += 4)
        white += first[k] == 255 ? 1 : 0;
    EXPECT_GT(white, 64u);
    EXPECT_LT(white, 192u);
}

TEST(PixToolTest, BadSourcesAreRefusedWithFileAndLine)
{
    const struct
    {
        std::string text;
        std::string message;
    } cases[] = {
        {"legend a #000000\n", ":1: the first statement is \"size"},
        {"size 0 4\n", ":1: expected \"size"},
        {"size 2 2\nlegend a #00000\n", ":2: \"#00000\" is no palette name"},
        {"size 2 2\nlegend a nosuch\n", ":2: \"nosuch\" is no palette name"},
        {"size 2 2\nlegend a #000000\nlegend a #FFFFFF\n", ":3: 'a' is in the legend already"},
        {"size 2 2\nlegend a #000000\nrows 0 0\naaa\nend\n", ":4: the row leaves the picture"},
        {"size 2 2\nlegend a #000000\nrows 0 0\nab\nend\n", ":4: character 'b' is not in the legend"},
        {"size 2 2\nlegend a #000000\nrows 0 0\naa\n", ":4: the rows have no \"end\""},
        {"size 2 2\nlegend a #000000\nrect 1 1 2 1 a\n", ":3: the rectangle leaves the picture"},
        {"size 2 2\nfill z\n", ":2: expected \"fill"},
        {"size 2 2\nbits 16\n", ":2: expected \"bits 8\""},
        {"size 2 2\nspin 3\n", ":2: unknown statement \"spin\""},
        {"size 2 2\npalette missing.palette\n", ":2: cannot read the palette"},
        {"size 2 2\nsize 2 2\n", ":2: the size is given twice"},
        {"size 2000 2000\nscale 3\n", ":2: expected \"scale"},
    };
    for (const auto& c : cases)
    {
        pixtool::Picture picture;
        std::string error;
        EXPECT_FALSE(pixtool::ParsePicture(c.text, "art.pix", picture, error)) << c.text;
        // A search backwards that may only match at position 0, which tests that the message
        // starts with the file name.
        EXPECT_EQ(error.rfind("art.pix:", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // An 8-bit picture may hold palette colours only, and outputs are .bmp or .dds.
    pixtool::Picture picture;
    std::string error;
    std::vector<uint8_t> bytes;
    // Parsing accepts #123456 in an 8-bit picture; whether the palette has the colour is decided
    // when a picture is encoded. That is why this parse must succeed and the next call must fail.
    ASSERT_TRUE(pixtool::ParsePicture("size 1 1\npalette nes_palette_w_trans.pal.palette\nbits 8\n"
                                      "legend a #123456\nfill a\n",
                                      kSourceName, picture, error))
        << error;
    EXPECT_FALSE(pixtool::EncodePicture(picture, "a.bmp", bytes, error));
    EXPECT_NE(error.find("not a palette colour"), std::string::npos) << error;
    EXPECT_FALSE(pixtool::EncodePicture(picture, "a.png", bytes, error));
}

// The picture's pixels as legend letters, top row first, for comparing drawings.
std::string Letters(const std::string& text)
{
    pixtool::Picture picture;
    std::string error;
    EXPECT_TRUE(pixtool::ParsePicture(text, "art.pix", picture, error)) << error;
    std::string out;
    for (int32_t y = 0; y < picture.height; ++y)
    {
        for (int32_t x = 0; x < picture.width; ++x)
        {
            const uint8_t* p = &picture.bgra[4 * static_cast<size_t>(y * picture.width + x)];
            // Alpha is looked at first, so a fully transparent pixel is a dot whatever its colour.
            // Anything that is neither red nor green becomes a question mark and shows up in the
            // comparison.
            out += p[3] == 0 ? '.' : p[2] == 255 && p[1] == 0 ? 'r' : p[1] == 255 && p[2] == 0 ? 'g' : '?';
        }
        out += '\n';
    }
    return out;
}

// The letters agree with those that Letters writes, so a drawing and its expected result can be
// read side by side.
const std::string kTwoColours = "legend . #00000000\nlegend r #FF0000\nlegend g #00FF00\n";

TEST(PixToolTest, CellsAreTheAreaTheDrawingWorksIn)
{
    // A cell shifts coordinates and clips fill; from, flip, shift and place work on it.
    EXPECT_EQ(Letters("size 4 2\n" + kTwoColours +
                      "cell left 0 0 2 2\nrows 0 0\nr.\ng.\nend\n"
                      "cell right 2 0 2 2\nfrom left\nflip h\n"),
              "r..r\ng..g\n");
    // Shifting wraps round within the cell: r moves from column 0 to 3, and g from 1 to 4, which
    // comes back in at 0. After whole, coordinates count from the picture's corner again, so the
    // rectangle lands in the second row.
    EXPECT_EQ(Letters("size 4 2\n" + kTwoColours +
                      "cell top 0 0 4 1\nrows 0 0\nrg..\nend\nshift 3 0\n"
                      "whole\nrect 0 1 1 1 r\n"),
              "g..r\nr...\n");
    // The dots of a shape leave what is below, so the green fill stays between the two reds.
    // Naming c again without a place selects the same cell, and flipping it swaps its two rows: gr
    // comes above rg.
    EXPECT_EQ(Letters("size 3 3\n" + kTwoColours +
                      "fill g\nshape s\nr.\n.r\nend\ncell c 1 1 2 2\nplace s 0 0\n"
                      "cell c\nflip v\n"),
              "ggg\nggr\ngrg\n");
}

TEST(PixToolTest, GridAndGradientFillTheArea)
{
    // Lines are drawn at multiples of 2 counted from the area's corner: columns 0, 2 and 4, rows 0
    // and 2.
    EXPECT_EQ(Letters("size 5 3\n" + kTwoColours + "fill .\ngrid 2 r\n"), "rrrrr\nr.r.r\nrrrrr\n");
    pixtool::Picture picture;
    std::string error;
    ASSERT_TRUE(pixtool::ParsePicture("size 3 1\nlegend a #000000FF\nlegend b #FF804000\ngradient h a b\n",
                                      "art.pix", picture, error))
        << error;
    // Blue, green, red, alpha: the ends exact, the middle rounded half way.
    EXPECT_EQ(picture.bgra, (std::vector<uint8_t>{0, 0, 0, 255, 32, 64, 128, 128, 64, 128, 255, 0}));
    // Along the diagonal, pixels 1 and 2 both lie half way: 127.5 rounds to 128. The same picture
    // object is filled again, so these checks need the earlier 3 x 1 pixels to be replaced.
    ASSERT_TRUE(pixtool::ParsePicture("size 2 2\nlegend a #000000\nlegend b #FFFFFF\ngradient d a b\n",
                                      "art.pix", picture, error))
        << error;
    EXPECT_EQ(picture.bgra[4 * 1], 128);
    EXPECT_EQ(picture.bgra[4 * 2], 128);
    EXPECT_EQ(picture.bgra[4 * 3], 255);
}

// Every cell of a layout, placed where the engine cuts it.
std::string AllCells(const std::vector<std::pair<std::string, std::string>>& places)
{
    std::string text;
    // An empty place gives just the cell's name, which leaves it to the layout to supply the
    // rectangle.
    for (const auto& [name, where] : places)
        text += "cell " + name + (where.empty() ? "" : " " + where) + "\n";
    return text;
}

TEST(PixToolTest, LayoutsKnowWhereTheEngineCutsTheCells)
{
    // Names each cell of the ui layout. Two come without a place and must get it from the layout;
    // the others must agree with it exactly.
    const std::string ui = AllCells({{"s_l", "0 0 16 16"},
                                     {"s_m", ""},
                                     {"s_r", "32 0 16 16"},
                                     {"s_b", "52 0 8 16"},
                                     {"c_0", "0 16 16 16"},
                                     {"c_1", ""}});
    pixtool::Picture picture;
    std::string error;
    EXPECT_TRUE(pixtool::ParsePicture("size 64 64\nlayout ui\n" + ui, "art.pix", picture, error)) << error;

    std::string pad, touchpad;
    // The cells of both pad layouts that lie on a grid of 32 pixels, in the order of the picture.
    // A null entry marks a position that the two layouts use differently.
    const char* rows[][4] = {{"a", "b", "x", "y"},
                             {"dp_up", "dp_down", "dp_left", "dp_right"},
                             {"lsy-", "lsy+", "lsx-", "lsx+"},
                             {"rsy-", "rsy+", "rsx-", "rsx+"},
                             {"lsb", "rsb", nullptr, nullptr},
                             {"lb", "rb", "lt", "rt"}};
    // Column and row give the corner: dp_left, in column 2 of row 1, is at 64 32.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 4; ++c)
            if (rows[r][c] != nullptr)
                pad += "cell " + std::string(rows[r][c]) + " " + std::to_string(32 * c) + " " +
                       std::to_string(32 * r) + " 32 32\n";
    // Must be built before pad gets its own back and start below. The touchpad layout has those
    // two at other places, and a cell at the wrong place is refused.
    touchpad =
        pad +
        "cell touchpad 0 192 64 32\ncell home 64 192 32 32\ncell back 0 224 64 32\ncell start 64 224 64 32\n";
    // These fill the two positions left null in the table, columns 2 and 3 of row 4.
    pad += "cell back 64 128 32 32\ncell start 96 128 32 32\n";
    EXPECT_TRUE(pixtool::ParsePicture("size 128 256\nlayout pad\n" + pad, "art.pix", picture, error))
        << error;
    EXPECT_TRUE(
        pixtool::ParsePicture("size 128 256\nlayout touchpad\n" + touchpad, "art.pix", picture, error))
        << error;

    // Several cases fit the picture but not the current cell, which shows that the cell is the
    // limit: a rectangle from 1 with width 2 ends at 3 in a cell 2 wide, and a shape 3 wide is
    // refused there too. A layout with cells left out is reported at the last line, naming the
    // first one not drawn.
    const struct
    {
        std::string text;
        std::string message;
    } cases[] = {
        {"size 64 64\nlayout ui\ncell s_b 48 0 8 16\n", ":3: the engine cuts \"s_b\" at 52 0 8 16"},
        {"size 64 64\nlayout ui\ncell knob\n", ":3: the ui layout has no cell \"knob\""},
        {"size 64 64\nlayout ui\ncell s_l\n", ":3: the ui layout's cell \"s_m\" is not drawn"},
        {"size 128 256\nlayout pad\ncell home\n", ":3: the pad layout has no cell \"home\""},
        {"size 128 256\nlayout touchpad\ncell back 64 128 32 32\n",
         ":3: the engine cuts \"back\" at 0 224 64 32"},
        {"size 60 64\nlayout ui\n", ":2: a picture of 60 x 64 does not divide into the ui layout's cells"},
        {"size 64 68\nlayout pad\n", ":2: a picture of 64 x 68 does not divide into the pad layout's cells"},
        {"size 64 64\nlayout hud\n", ":2: the layouts are"},
        {"size 64 64\ncell a 0 0 8 8\nlayout ui\n", ":3: expected one \"layout"},
        {"size 8 8\ncell a\n", ":2: the cell \"a\" has no place yet"},
        {"size 8 8\ncell a 4 4 8 8\n", ":2: the cell leaves the picture"},
        {"size 8 8\ncell a 0 0 2 2\ncell a 0 0 4 4\n", ":3: the cell \"a\" has another place already"},
        {"size 8 8\nlegend r #FF0000\ncell a 0 0 2 2\nrect 1 1 2 1 r\n", ":4: the rectangle leaves the cell"},
        {"size 8 8\ncell a 0 0 2 2\ncell b 2 2 3 3\nfrom a\n",
         ":4: the cell \"a\" is not the size of the cell"},
        {"size 8 8\nfrom nowhere\n", ":2: expected \"from <cell>\""},
        {"size 8 8\nflip x\n", ":2: expected \"flip h|v\""},
        {"size 8 8\nlegend r #FF0000\nshape s\nrrr\nend\ncell a 0 0 2 2\nplace s 0 0\n",
         ":7: \"s\" placed there leaves the cell"},
        {"size 8 8\nlegend r #FF0000\nshape s\nrr\nr\nend\n", ":5: the shape's rows differ in width"},
        {"size 8 8\nshape s\nend\n", ":3: the shape \"s\" has no rows"},
        {"size 8 8\nlegend r #FF0000\nshape s\nr\n", ":4: the rows have no \"end\""},
        {"size 8 8\ngradient z a b\n", ":2: expected \"gradient"},
        {"size 8 8\ngrid 0 a\n", ":2: expected \"grid"},
    };
    for (const auto& c : cases)
    {
        // The error string is used again without being emptied, so each refusal has to put its own
        // message at the start.
        EXPECT_FALSE(pixtool::ParsePicture(c.text, "art.pix", picture, error)) << c.text;
        EXPECT_EQ(error.rfind("art.pix:", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(PixToolTest, CellsFollowTheEnlargement)
{
    // Scaling also doubles the stored place of a cell: 1 0 1 1 becomes 2 0 2 2, so selecting a
    // again and filling it covers the right half. The left half shows that pixels nobody drew are
    // transparent.
    EXPECT_EQ(Letters("size 2 1\n" + kTwoColours + "cell a 1 0 1 1\nscale 2\ncell a\nfill r\n"),
              "..rr\n..rr\n");
}

} // namespace
