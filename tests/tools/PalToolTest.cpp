/*
 * Follows a palette from the colour formula and the text source to the RIFF bytes that the engine
 * loads. The shipped source is parsed into entries, written as a RIFF palette and read back both
 * by the plain reader and by an 8-bit picture, with the formula as the independent measure of the
 * colours. The same source also serves the refusal test, which first proves that it parses and
 * then reuses one of its lines to build a duplicate. Tables are indexed as 16 * row + column, with
 * hues and greys in the first four rows.
 */
#include "pal/PalTool.h"

#include "platform/Files.h"
#include "renderer/VImage.h"

#include <gtest/gtest.h>

namespace
{

// A failed read is recorded with EXPECT because the ASSERT macros need a function returning void.
// The caller then goes on with whatever was read.
std::string ReadText(const std::string& path)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path, bytes)) << path;
    return std::string(bytes.begin(), bytes.end());
}

const std::string kSourcePath = std::string(VOST_SOURCE_DIR) + "/data/engine/nes_palette_w_trans.pal.palette";

TEST(PalToolTest, FormulaGivesBlackAndGreysWhereExpected)
{
    const auto colours = paltool::ComputeNtscColours(0.0f, 1.0f, 1.0f);
    // Row 0's low level is below black.
    EXPECT_EQ(colours[13], (std::array<uint8_t, 3>{0, 0, 0}));
    for (int row = 0; row < 4; ++row)
    {
        // Columns 0 and 13 carry no hue, so red, green and blue must be equal in each row,
        // whatever the level.
        for (int column : {0, 13})
        {
            const auto& c = colours[16 * row + column];
            EXPECT_EQ(c[0], c[1]) << row << "," << column;
            EXPECT_EQ(c[1], c[2]) << row << "," << column;
        }
    }
    // A level of exactly 1.0 truncates 256 to 255.
    EXPECT_EQ(colours[16 * 3 + 0], (std::array<uint8_t, 3>{255, 255, 255}));
    // Unused slots stay black.
    EXPECT_EQ(colours[14], (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(colours[200], (std::array<uint8_t, 3>{0, 0, 0}));
    // The greys do not follow the tint; the hues do.
    const auto tinted = paltool::ComputeNtscColours(1.0f, 1.0f, 1.0f);
    // Entry 16 is the grey of row 1 and entry 21 a hue of the same row, so only the hue may differ
    // between the two tables.
    EXPECT_EQ(tinted[16 + 0], colours[16 + 0]);
    EXPECT_NE(tinted[16 + 5], colours[16 + 5]);
}

TEST(PalToolTest, ShippedSourceAgreesWithTheFormulaAndReadsBack)
{
    std::vector<paltool::PaletteEntry> entries;
    std::string error;
    ASSERT_TRUE(paltool::ParsePaletteSource(ReadText(kSourcePath), kSourcePath, entries, error)) << error;
    const std::vector<uint8_t> riff = paltool::WriteRiffPalette(entries);
    // A header of 24 bytes, then 256 entries of four bytes each.
    ASSERT_EQ(riff.size(), 24u + 1024u);

    std::vector<uint8_t> read;
    ASSERT_TRUE(ReadRiffPalette(riff.data(), riff.size(), read));
    ASSERT_EQ(read.size(), 1024u);
    const auto colours = paltool::ComputeNtscColours(0.0f, 1.0f, 1.0f);
    for (int index = 0; index < 64; ++index)
    {
        // Leaves out columns 14 and 15, where the formula gives no colour. That compares 56 of the
        // 64 entries.
        if (index % 16 < 14)
        {
            EXPECT_EQ(read[4 * index + 0], colours[index][0]) << index;
            EXPECT_EQ(read[4 * index + 1], colours[index][1]) << index;
            EXPECT_EQ(read[4 * index + 2], colours[index][2]) << index;
            EXPECT_EQ(read[4 * index + 3], 255) << index;
            EXPECT_FALSE(entries[index].name.empty()) << index;
        }
    }
    // Entry 15 is the transparent magenta: alpha 0, while the colours compared above have 255.
    EXPECT_EQ(read[4 * 15 + 0], 255);
    EXPECT_EQ(read[4 * 15 + 1], 0);
    EXPECT_EQ(read[4 * 15 + 2], 255);
    EXPECT_EQ(read[4 * 15 + 3], 0);

    // An 8-bit picture takes the entries as blue, green, red.
    VImage image;
    image.Create(2, 2, 1, 8);
    ASSERT_TRUE(image.LoadPaletteFromMemory(riff.data(), riff.size()));
    EXPECT_EQ(image.palette[4 * 15 + 0], 255);
    EXPECT_EQ(image.palette[4 * 15 + 1], 0);
    // Magenta has equal red and blue and cannot show the byte order, so entry 1 is used: its red
    // must be the third byte.
    EXPECT_EQ(image.palette[4 * 1 + 2], colours[1][0]);
}

TEST(PalToolTest, BadSourcesAreRefusedWithFileAndLine)
{
    const std::string good = ReadText(kSourcePath);
    std::vector<paltool::PaletteEntry> entries;
    std::string error;
    ASSERT_TRUE(paltool::ParsePaletteSource(good, "p.palette", entries, error)) << error;
    // Cuts out the line of entry 0, found by the newline before it. With that newline at 10 and
    // the next at 30, it takes 19 characters from 11 on, leaving both newlines out.
    const std::string firstColourLine =
        good.substr(good.find("\n0 ") + 1, good.find('\n', good.find("\n0 ") + 1) - good.find("\n0 ") - 1);
    // Cases are built so that one rule decides. The two entries named a have different indices,
    // and the two at index 100 have different names. The lone entry 15 is valid itself, so the
    // parse gets as far as the missing entry 0. The last case gives no line number because it
    // would depend on the length of the shipped source.
    const struct
    {
        std::string text;
        std::string message;
    } cases[] = {
        {"0 dark #01020304\n", "p.palette:1: colour 0 is #01020304 but the formula gives"},
        {"# c\n300 x #00000000\n", "p.palette:2: index \"300\" is not 0 to 255"},
        {"15 Bad #FF00FF00\n", "p.palette:1: name \"Bad\""},
        {"15 key #FF00FFFF\n", "p.palette:1: entry 15 is the transparent magenta"},
        {"100 a #000000FF\n101 a #000000FF\n", "p.palette:2: name \"a\" already given on line 1"},
        {"100 a #000000FF\n100 b #000000FF\n", "p.palette:2: index 100 already given on line 1"},
        {"100 a #000000FF extra\n", "p.palette:1: expected"},
        {"100 a #0000FF\n", "p.palette:1: colour \"#0000FF\" is not #RRGGBBFF"},
        {"15 transparent #FF00FF00\n", "p.palette:1: entry 0 is missing"},
        {good + firstColourLine + "\n", "already given"},
    };
    for (const auto& c : cases)
    {
        // The string is shared by the cases, so it is emptied to keep an earlier message from
        // passing for this one.
        error.clear();
        EXPECT_FALSE(paltool::ParsePaletteSource(c.text, "p.palette", entries, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

} // namespace
