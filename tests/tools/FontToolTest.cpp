/*
 * Runs small text fonts through ParseFont and BuildFont, then checks the glyph table and the
 * texture sheet by reading both back with the engine's ReadGlyphFile and ReadDds. Glyph edges are
 * stored as fractions of the sheet, so the tests multiply by the sheet size to get back to pixels.
 * Faults in the source text are expected from ParseFont, a sheet too small for its glyphs from
 * BuildFont. The last test passes the read-back table and the sheet to DrawSample and checks
 * single pixels of the bitmap.
 */
#include "font/FontTool.h"

#include "renderer/DdsReader.h"
#include "renderer/GlyphFile.h"
#include "renderer/VImage.h"

#include <gtest/gtest.h>

namespace
{

// A names only its left bearing and the quote only its right one, so the defaults get tested too.
// The comment line starts with the same character as a filled pixel; it comes after A's three rows
// are complete.
const std::string kTwoGlyphs = "line 3\n"
                               "sheet 16 8\n"
                               "glyph A left 1\n"
                               ".#.\n"
                               "#.#\n"
                               "###\n"
                               "# a comment line between glyphs\n"
                               "glyph U+00BB right 0\n"
                               "#.\n"
                               ".#\n"
                               "#.\n";

struct Built
{
    std::vector<uint8_t> uv, dds;
};

// EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void. After a
// failure the caller still gets whatever was built, perhaps empty vectors.
Built Build(const std::string& text)
{
    fonttool::FontSource font;
    std::string error;
    Built out;
    EXPECT_TRUE(fonttool::ParseFont(text, "t.font", font, error)) << error;
    EXPECT_TRUE(fonttool::BuildFont(font, out.uv, out.dds, error)) << error;
    return out;
}

TEST(FontToolTest, GlyphFileAndSheetReadBackThroughTheEngine)
{
    const Built built = Build(kTwoGlyphs);
    GlyphFile file;
    std::string error;
    ASSERT_TRUE(ReadGlyphFile(built.uv.data(), built.uv.size(), file, error)) << error;
    EXPECT_FALSE(file.oldForm);
    EXPECT_EQ(file.lineHeight, 3);
    ASSERT_EQ(file.glyphs.GetCount(), 2);
    const VGlyph a = file.glyphs.Find('A')->value;
    const VGlyph quote = file.glyphs.Find(0x00BB)->value;
    EXPECT_EQ(a.width, 3.0f);
    EXPECT_EQ(a.leftBearing, 1.0f);
    // The source gives A no right bearing, so 1 is the default.
    EXPECT_EQ(a.rightBearing, 1.0f);
    EXPECT_EQ(quote.width, 2.0f);
    EXPECT_EQ(quote.rightBearing, 0.0f);

    DdsImage sheet;
    ASSERT_TRUE(ReadDds(built.dds.data(), built.dds.size(), sheet, error)) << error;
    // The alpha helper below steps four bytes a pixel, so any other layout has to stop the test
    // here.
    ASSERT_EQ(sheet.sourceBytesPerPixel, 4);
    EXPECT_EQ(sheet.width, 16);
    EXPECT_EQ(sheet.height, 8);
    // Every glyph's rectangle on the sheet holds its own picture, white with cover in alpha.
    auto alpha = [&](const VGlyph& g, int32_t col, int32_t row)
    {
        const int32_t x = static_cast<int32_t>(g.uLeft * 16.0f) + col;
        const int32_t y = static_cast<int32_t>(g.vTop * 8.0f) + row;
        // Rows are 16 pixels long without padding: column 2 of row 1 starts at byte 4 * (16 + 2) =
        // 72.
        const uint8_t* p = sheet.levelData[0] + 4 * (y * 16 + x);
        EXPECT_EQ(p[0] & p[1] & p[2], 0xFF);
        return p[3];
    };
    // Exact float comparison works since 16 and 8 are powers of two, which makes fractions such as
    // 3/16 exact.
    EXPECT_EQ((a.uRight - a.uLeft) * 16.0f, 3.0f);
    EXPECT_EQ((a.vBottom - a.vTop) * 8.0f, 3.0f);
    EXPECT_EQ(alpha(a, 0, 0), 0);
    EXPECT_EQ(alpha(a, 1, 0), 255);
    EXPECT_EQ(alpha(a, 1, 1), 0);
    EXPECT_EQ(alpha(a, 2, 2), 255);
    EXPECT_EQ(alpha(quote, 0, 0), 255);
    EXPECT_EQ(alpha(quote, 1, 0), 0);
    EXPECT_EQ(alpha(quote, 1, 1), 255);
    // A clear pixel parts neighbours, so sampling one glyph never takes in the next.
    EXPECT_GE(quote.uLeft * 16.0f, a.uRight * 16.0f + 1.0f);
}

TEST(FontToolTest, GlyphsWrapOntoNewSheetRows)
{
    const Built built = Build("line 2\nsheet 10 8\nglyph a\n###\n###\nglyph b\n###\n###\nglyph c\n##\n##\n");
    GlyphFile file;
    std::string error;
    ASSERT_TRUE(ReadGlyphFile(built.uv.data(), built.uv.size(), file, error)) << error;
    EXPECT_EQ(file.glyphs.Find('a')->value.vTop, file.glyphs.Find('b')->value.vTop);
    // One clear border row, two rows of glyphs and one clear row put c at 4. It wraps because a
    // fills columns 1 to 3 and b 5 to 7; c would start at 9 and need column 10 of a sheet ending
    // at 9.
    EXPECT_EQ(file.glyphs.Find('c')->value.vTop * 8.0f, 4.0f);
    EXPECT_EQ(file.glyphs.Find('c')->value.uLeft * 10.0f, 1.0f);
}

TEST(FontToolTest, BadSourcesAreRefusedWithTheirLine)
{
    const std::pair<std::string, std::string> cases[] = {
        {"sheet 8 8\n", "t.font:1: the first statement is \"line <height>\""},
        {"line 2\nsheet 8 8\nglyph A\n##\n#\n", "t.font:5: the row is 1 wide, the glyph's first row 2"},
        {"line 2\nsheet 8 8\nglyph A\n##\n#x\n", "t.font:5: a glyph row holds only"},
        {"line 2\nsheet 8 8\nglyph A\n##\n", "t.font:4: glyph U+0041 lacks 1 rows"},
        {"line 1\nsheet 8 8\nglyph A\n#\nglyph U+0041\n#\n",
         "t.font:5: glyph U+0041 is given twice, first on line 3"},
        {"line 1\nsheet 8 8\nglyph AB\n#\n", "t.font:3: expected \"glyph <char>|U+XXXX"},
        {"line 1\nsheet 8 8\nglyph A middle 2\n#\n", "t.font:3: a bearing is"},
        {"line 1\nsheet 8 8\nwidth 3\n", "t.font:3: unknown statement \"width\""},
        {"line 1\n", "t.font:1: no \"sheet\""},
    };
    for (const auto& [text, message] : cases)
    {
        fonttool::FontSource font;
        std::string error;
        EXPECT_FALSE(fonttool::ParseFont(text, "t.font", font, error)) << text;
        // Searching backwards from position 0 can match only there, so each message is a prefix
        // and may stop before the wording ends.
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
}

TEST(FontToolTest, GlyphsThatDoNotFitTheSheetAreRefused)
{
    fonttool::FontSource font;
    std::string error;
    // Parsing succeeds, as the capacity is checked only in BuildFont. There b would fill columns 5
    // to 7 with no clear column left at the right edge, and a new row would start at 6 with four
    // rows to place.
    ASSERT_TRUE(
        fonttool::ParseFont("line 4\nsheet 8 8\nglyph a\n###\n###\n###\n###\nglyph b\n###\n###\n###\n###\n"
                            "glyph c\n###\n###\n###\n###\n",
                            "t.font", font, error))
        << error;
    std::vector<uint8_t> uv, dds;
    EXPECT_FALSE(fonttool::BuildFont(font, uv, dds, error));
    EXPECT_NE(error.find("do not fit a sheet of 8 x 8 (at U+0062)"), std::string::npos) << error;
}

TEST(FontToolTest, SampleDrawsTheGlyphsWithTheirAdvances)
{
    const Built built = Build(kTwoGlyphs);
    GlyphFile file;
    std::string error;
    ASSERT_TRUE(ReadGlyphFile(built.uv.data(), built.uv.size(), file, error)) << error;
    std::vector<uint8_t> bmp;
    ASSERT_TRUE(fonttool::DrawSample(file, built.dds, {"A\xC2\xBB"}, 1, bmp, error)) << error;
    VImage image;
    ASSERT_TRUE(image.LoadBMPFromMemory(bmp.data(), bmp.size()));
    // A advances 1 + 3 + 1, then the quote; both inside a four-pixel margin.
    EXPECT_EQ(image.width, 5 + 2 + 8);
    EXPECT_EQ(image.GetPixel(4 + 1 + 1, 4).red, 255);
    // A clear pixel of the glyph shows the sample's background, 0x20.
    EXPECT_EQ(image.GetPixel(4 + 1 + 0, 4).red, 0x20);
    // The quote's first column falls directly after A's advance of 5, so a left bearing that is
    // not given counts as 0.
    EXPECT_EQ(image.GetPixel(4 + 5 + 0, 4).red, 255);
    EXPECT_EQ(image.GetPixel(4 + 5 + 1, 5).red, 255);
}

} // namespace
