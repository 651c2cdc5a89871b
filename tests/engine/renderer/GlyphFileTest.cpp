/*
 * Builds glyph files in memory and checks what ReadGlyphFile makes of them in both layouts. Each
 * test passes the bytes with their size and an error string, then looks at the glyph table keyed
 * by character code. Good input must fill the table and bad input must leave it empty with an
 * error set.
 */
#include "renderer/GlyphFile.h"

#include "GlyphFileBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

using namespace glyphbytes;

// Version 7 with numbered metrics, so the metrics are seen read in place.
std::vector<uint8_t> File(bool oldForm, int32_t lineHeight, const std::vector<GlyphRecord>& records)
{
    return GlyphFileBytes({oldForm, 7, true}, lineHeight, records);
}

TEST(GlyphFileTest, BothFormsReadTheirRecords)
{
    for (bool oldForm : {false, true})
    {
        const uint16_t code = oldForm ? 0x41 : 0x00BB;
        const std::vector<uint8_t> bytes =
            File(oldForm, 12, {{code, 5, 0.25f, 0.5f, 0.375f, 0.75f, -1, 2}, {0x42, 3, 0, 0, 0, 0, 0, 1}});
        // The old form has 4 + 56 + 2 * 29 = 118 bytes, the current one 8 more for mark and
        // version and one more per code, 128. The line height is the first four of the 56.
        EXPECT_EQ(bytes.size(), (oldForm ? 0u : 8u) + 4 + 56 + 2 * (oldForm ? 29u : 30u));
        GlyphFile file;
        std::string error;
        ASSERT_TRUE(ReadGlyphFile(bytes.data(), bytes.size(), file, error)) << error;
        EXPECT_EQ(file.oldForm, oldForm);
        EXPECT_EQ(file.lineHeight, 12);
        EXPECT_EQ(file.metrics[55], 55);
        EXPECT_EQ(file.glyphs.GetCount(), 2);
        const auto* glyph = file.glyphs.Find(code);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->value.width, 5.0f);
        EXPECT_EQ(glyph->value.uLeft, 0.25f);
        EXPECT_EQ(glyph->value.vTop, 0.5f);
        EXPECT_EQ(glyph->value.uRight, 0.375f);
        EXPECT_EQ(glyph->value.vBottom, 0.75f);
        EXPECT_EQ(glyph->value.leftBearing, -1.0f);
        EXPECT_EQ(glyph->value.rightBearing, 2.0f);
    }
}

TEST(GlyphFileTest, ALaterRecordOfACodeReplacesTheEarlier)
{
    const std::vector<uint8_t> bytes = File(false, 8, {{65, 3, 0, 0, 0, 0, 0, 1}, {65, 6, 0, 0, 0, 0, 0, 1}});
    GlyphFile file;
    std::string error;
    ASSERT_TRUE(ReadGlyphFile(bytes.data(), bytes.size(), file, error)) << error;
    EXPECT_EQ(file.glyphs.GetCount(), 1);
    EXPECT_EQ(file.glyphs.Find(65)->value.width, 6.0f);
}

TEST(GlyphFileTest, ShortOrOvercountedFilesAreRefusedAndLeaveNoGlyphs)
{
    const std::vector<uint8_t> good = File(false, 8, {{65, 3, 0, 0, 0, 0, 0, 1}});
    std::vector<uint8_t> overcounted = good;
    // Byte 8 is the low byte of the record count, after mark and version: two records claimed, one
    // present. Byte 11 is its high byte, which makes the count over four billion.
    overcounted[8] = 2;
    std::vector<uint8_t> huge = good;
    huge[11] = 0xFF;
    for (const auto& bytes : {std::vector<uint8_t>(good.begin(), good.end() - 1), overcounted, huge,
                              std::vector<uint8_t>(good.begin(), good.begin() + 20), std::vector<uint8_t>{}})
    {
        GlyphFile file;
        // A glyph left from before shows that a refused read also clears the table.
        file.glyphs.Set(1, VGlyph{});
        std::string error;
        EXPECT_FALSE(ReadGlyphFile(bytes.data(), bytes.size(), file, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(file.glyphs.GetCount(), 0);
    }
}

} // namespace
