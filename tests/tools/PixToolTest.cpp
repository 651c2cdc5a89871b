#include "pix/PixTool.h"

#include "renderer/DdsReader.h"
#include "renderer/VImage.h"

#include <gtest/gtest.h>

namespace
{

const std::string kPalette = std::string(VOST_SOURCE_DIR) + "/data/engine/nes_palette_w_trans.pal.palette";
// Sources name the palette relative to their own file.
const std::string kSourceName = std::string(VOST_SOURCE_DIR) + "/data/engine/test.pix";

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
        std::string text = source;
        text.insert(text.find('\n') + 1, "bits " + std::to_string(bits) + "\n");
        const std::vector<uint8_t> bytes = Build(text, "x.BMP");
        VImage image;
        ASSERT_TRUE(image.LoadBMPFromMemory(bytes.data(), bytes.size()));
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 2);
        EXPECT_EQ(image.bitsPerPixel, bits);
        EXPECT_EQ(image.GetPixel(0, 0), (VImagePixel{0, 0, 255, 255}));
        EXPECT_EQ(image.GetPixel(1, 0).green, 255);
        EXPECT_EQ(image.GetPixel(1, 0).alpha, bits == 32 ? 0x80 : 255);
        EXPECT_EQ(image.GetPixel(2, 0), (VImagePixel{0, 0, 0, 255}));
        EXPECT_EQ(image.GetPixel(2, 1), (VImagePixel{0, 0, 255, 255}));
    }
}

TEST(PixToolTest, PalettedBmpCarriesTheWholePaletteAndIndices)
{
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
    EXPECT_EQ(image.rows[2], 32);
    EXPECT_EQ(image.GetPixel(3, 1), (VImagePixel{255, 255, 255, 255}));
    EXPECT_EQ(image.GetPixel(0, 0), (VImagePixel{255, 0, 255, 255}));
}

TEST(PixToolTest, DdsIsThirtyTwoBitTopRowFirst)
{
    const std::vector<uint8_t> bytes =
        Build("size 2 2\nlegend a #10203040\nlegend b #FFFFFFFF\nfill b\nrows 0 0\na\nend\n", "x.dds");
    ASSERT_EQ(bytes.size(), 128u + 16u);
    DdsImage image;
    std::string error;
    ASSERT_TRUE(ReadDds(bytes.data(), bytes.size(), image, error)) << error;
    EXPECT_EQ(image.format, platform::PixelFormat::A8R8G8B8);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    ASSERT_EQ(image.levelData.size(), 1u);
    const uint8_t* p = image.levelData[0];
    EXPECT_EQ(std::vector<uint8_t>(p, p + 8),
              (std::vector<uint8_t>{0x30, 0x20, 0x10, 0x40, 255, 255, 255, 255}));
}

TEST(PixToolTest, NoiseIsSeededAndRepeatable)
{
    const std::string text = "size 16 16\nlegend a #000000\nlegend b #FFFFFF\nnoise 7 ab\n";
    const std::vector<uint8_t> first = Build(text, "n.dds");
    EXPECT_EQ(first, Build(text, "n.dds"));
    EXPECT_NE(first, Build("size 16 16\nlegend a #000000\nlegend b #FFFFFF\nnoise 8 ab\n", "n.dds"));
    size_t white = 0;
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
        EXPECT_EQ(error.rfind("art.pix:", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // An 8-bit picture may hold palette colours only, and outputs are .bmp or .dds.
    pixtool::Picture picture;
    std::string error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(pixtool::ParsePicture("size 1 1\npalette nes_palette_w_trans.pal.palette\nbits 8\n"
                                      "legend a #123456\nfill a\n",
                                      kSourceName, picture, error))
        << error;
    EXPECT_FALSE(pixtool::EncodePicture(picture, "a.bmp", bytes, error));
    EXPECT_NE(error.find("not a palette colour"), std::string::npos) << error;
    EXPECT_FALSE(pixtool::EncodePicture(picture, "a.png", bytes, error));
}

} // namespace
