#include "renderer/GlyphFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

void PutFloat(std::vector<uint8_t>& out, float f)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    Put32(out, bits);
}

struct Record
{
    uint16_t code;
    uint32_t width;
    float u0, v0, u1, v1;
    int32_t left, right;
};

std::vector<uint8_t> File(bool oldForm, int32_t lineHeight, const std::vector<Record>& records)
{
    std::vector<uint8_t> out;
    if (!oldForm)
    {
        out.insert(out.end(), {'f', 'o', 'n', 't'});
        Put32(out, 7);
    }
    Put32(out, static_cast<uint32_t>(records.size()));
    Put32(out, static_cast<uint32_t>(lineHeight));
    for (size_t k = 4; k < kGlyphMetricsBytes; ++k)
        out.push_back(static_cast<uint8_t>(k));
    for (const Record& r : records)
    {
        out.push_back(static_cast<uint8_t>(r.code));
        if (!oldForm)
            out.push_back(static_cast<uint8_t>(r.code >> 8));
        Put32(out, r.width);
        PutFloat(out, r.u0);
        PutFloat(out, r.v0);
        PutFloat(out, r.u1);
        PutFloat(out, r.v1);
        Put32(out, static_cast<uint32_t>(r.left));
        Put32(out, static_cast<uint32_t>(r.right));
    }
    return out;
}

TEST(GlyphFileTest, BothFormsReadTheirRecords)
{
    for (bool oldForm : {false, true})
    {
        const uint16_t code = oldForm ? 0x41 : 0x00BB;
        const std::vector<uint8_t> bytes =
            File(oldForm, 12, {{code, 5, 0.25f, 0.5f, 0.375f, 0.75f, -1, 2}, {0x42, 3, 0, 0, 0, 0, 0, 1}});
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
    overcounted[8] = 2;
    std::vector<uint8_t> huge = good;
    huge[11] = 0xFF;
    for (const auto& bytes : {std::vector<uint8_t>(good.begin(), good.end() - 1), overcounted, huge,
                              std::vector<uint8_t>(good.begin(), good.begin() + 20), std::vector<uint8_t>{}})
    {
        GlyphFile file;
        file.glyphs.Set(1, VGlyph{});
        std::string error;
        EXPECT_FALSE(ReadGlyphFile(bytes.data(), bytes.size(), file, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(file.glyphs.GetCount(), 0);
    }
}

} // namespace
