// The NTSC palette, its palette file reader and the lookup table, checked
// against the palette tool's own formula and the palette the build ships.
#include "PackageBytes.h"
#include "game/application/NtscLut.h"
#include "game/application/NtscPaletteFile.h"
#include "pal/PalTool.h"

#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "foundation/VStreamMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
uint8_t R(uint32_t c)
{
    return static_cast<uint8_t>(c >> 16);
}
uint8_t G(uint32_t c)
{
    return static_cast<uint8_t>(c >> 8);
}
uint8_t B(uint32_t c)
{
    return static_cast<uint8_t>(c);
}

// A RIFF palette: the header with the given tags and count, then the entries.
std::vector<uint8_t> RiffPalette(const char* riff, const char* form, const char* data, uint16_t count,
                                 const std::vector<uint32_t>& rgbaEntries)
{
    std::vector<uint8_t> out;
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    auto u32 = [&](uint32_t v)
    {
        for (int k = 0; k < 4; ++k)
            out.push_back(static_cast<uint8_t>(v >> (8 * k)));
    };
    tag(riff);
    u32(1044);
    tag(form);
    tag(data);
    u32(1032);
    out.push_back(0x00);
    out.push_back(0x03);
    out.push_back(static_cast<uint8_t>(count));
    out.push_back(static_cast<uint8_t>(count >> 8));
    for (uint32_t e : rgbaEntries)
    {
        // red, green, blue, flags
        out.push_back(static_cast<uint8_t>(e >> 24));
        out.push_back(static_cast<uint8_t>(e >> 16));
        out.push_back(static_cast<uint8_t>(e >> 8));
        out.push_back(static_cast<uint8_t>(e));
    }
    return out;
}

class ShippedPalette : public ::testing::Test
{
protected:
    void SetUp() override { VStreamMgr::GetInstance()->AddPackageSource(VOST_GAME_DIR "/Engine.vpk"); }
    void TearDown() override { VStreamMgr::DestroyInstance(); }
};

// A refused file is logged, and the first log line makes the log and a plain
// application object: both go with the test that made them, so a later test
// still gets the game it asks for.
struct LoggedRefusals
{
    ~LoggedRefusals()
    {
        VLog::DestroyInstance();
        VCoreApp::DestroyInstance();
    }
};
} // namespace

TEST(NtscPalette, MatchesThePaletteToolsFormulaAcrossTintsAndScalars)
{
    struct Case
    {
        float tint;
        float iScalar;
        float qScalar;
    };
    const Case cases[] = {{0.0f, 1.0f, 1.0f},       {5.1831856f, 1.75f, 1.0f}, {4.6831856f, 0.25f, 4.0f},
                          {5.6831856f, 4.0f, 0.25f}, {1.0f, 0.0f, 1.0f},        {2.0f, 1.0f, 0.0f}};
    for (const Case& c : cases)
    {
        NtscPalette palette;
        GenerateNtscPalette(palette, c.tint, c.iScalar, c.qScalar);
        const auto expected = paltool::ComputeNtscColours(c.tint, c.iScalar, c.qScalar);
        for (int r = 0; r < 4; ++r)
        {
            for (int col = 0; col < 14; ++col)
            {
                const size_t i = static_cast<size_t>(16 * r + col);
                EXPECT_EQ(R(palette[i]), expected[i][0]) << c.tint << " " << i;
                EXPECT_EQ(G(palette[i]), expected[i][1]) << c.tint << " " << i;
                EXPECT_EQ(B(palette[i]), expected[i][2]) << c.tint << " " << i;
                EXPECT_EQ(palette[i] >> 24, 255u);
            }
        }
        // Outside the 56 colours everything is opaque black.
        EXPECT_EQ(palette[14], 0xFF000000u);
        EXPECT_EQ(palette[15], 0xFF000000u);
        EXPECT_EQ(palette[64], 0xFF000000u);
        EXPECT_EQ(palette[255], 0xFF000000u);
    }
}

TEST(NtscPalette, TheDarkestGreyIsBlackAndTheGreysIgnoreTheHue)
{
    NtscPalette a;
    NtscPalette b;
    GenerateNtscPalette(a, 5.1831856f, 1.75f, 1.0f);
    GenerateNtscPalette(b, 1.0f, 0.5f, 3.0f);
    // Row 0, column 13: its low level is below zero.
    EXPECT_EQ(a[13], 0xFF000000u);
    for (int r = 0; r < 4; ++r)
    {
        EXPECT_EQ(a[static_cast<size_t>(16 * r)], b[static_cast<size_t>(16 * r)]) << r;
        EXPECT_EQ(a[static_cast<size_t>(16 * r + 13)], b[static_cast<size_t>(16 * r + 13)]) << r;
        EXPECT_EQ(R(a[static_cast<size_t>(16 * r)]), G(a[static_cast<size_t>(16 * r)])) << r;
    }
    // The brightest grey is white.
    EXPECT_EQ(a[48], 0xFFFFFFFFu);
}

TEST(NtscPalette, ChromaWithoutADirectionIsGreyNotGarbage)
{
    // Both scalars 0: every hue direction has zero length. The chromatic
    // columns become the grey of their mid level, like column 0's formula.
    const float mid[4] = {(-0.117f + 0.397f) / 2, (0.0f + 0.681f) / 2, (0.308f + 1.0f) / 2, (0.715f + 1.0f) / 2};
    NtscPalette palette;
    GenerateNtscPalette(palette, 0.0f, 0.0f, 0.0f);
    for (int r = 0; r < 4; ++r)
    {
        const uint32_t grey = NtscYiqToRgb(mid[r], 0.0f, 0.0f);
        for (int c = 1; c <= 12; ++c)
        {
            EXPECT_EQ(palette[static_cast<size_t>(16 * r + c)], grey) << r << " " << c;
        }
    }
    // A tint that is no number gives no chroma either.
    GenerateNtscPalette(palette, std::nanf(""), 1.0f, 1.0f);
    for (int c = 1; c <= 12; ++c)
    {
        EXPECT_EQ(palette[static_cast<size_t>(16 + c)], NtscYiqToRgb(mid[1], 0.0f, 0.0f)) << c;
    }
}

TEST(NtscPalette, OneScalarZeroPointsAlongTheOtherAxisAtFullAmplitude)
{
    // I scalar 0: (i, q) = (0, +-(hi - lo)); the sign follows cos(phase).
    NtscPalette palette;
    GenerateNtscPalette(palette, 0.0f, 0.0f, 2.0f);
    const float lo = 0.0f;
    const float hi = 0.681f;
    for (int c = 1; c <= 12; ++c)
    {
        const float phase = static_cast<float>(c - 1) / 12.0f * 6.2831855f;
        const float v = 2.0f * std::cos(phase);
        const float q = v == 0.0f ? 0.0f : (v > 0 ? hi - lo : lo - hi);
        EXPECT_EQ(palette[static_cast<size_t>(16 + c)], NtscYiqToRgb((lo + hi) / 2, 0.0f, q)) << c;
    }
}

TEST(NtscPaletteFile, OutsideBytesAreCheckedCutAndReadOnlyWhereTheyAre)
{
    const LoggedRefusals cleanUp;
    const std::vector<uint32_t> three = {0x10203040u, 0x50607080u, 0x90A0B0C0u};
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool accepted;
        int32_t count;
        int32_t read;
    };
    std::vector<uint8_t> cut = RiffPalette("RIFF", "PAL ", "data", 3, three);
    cut.resize(cut.size() - 2); // the last entry is half there
    const Case cases[] = {
        {"whole", RiffPalette("RIFF", "PAL ", "data", 3, three), true, 3, 3},
        {"count beyond the file", RiffPalette("RIFF", "PAL ", "data", 200, three), true, 200, 3},
        {"count beyond 256", RiffPalette("RIFF", "PAL ", "data", 0xFFFF, three), true, 256, 3},
        {"count 0", RiffPalette("RIFF", "PAL ", "data", 0, three), true, 0, 0},
        {"half an entry", cut, true, 3, 2},
        {"wrong RIFF tag", RiffPalette("RIFX", "PAL ", "data", 3, three), false, 256, 0},
        {"wrong form", RiffPalette("RIFF", "WAVE", "data", 3, three), false, 256, 0},
        {"wrong chunk", RiffPalette("RIFF", "PAL ", "fmt ", 3, three), false, 256, 0},
        {"header cut short", std::vector<uint8_t>{'R', 'I', 'F', 'F', 0, 0}, false, 256, 0},
        {"nothing", {}, false, 256, 0},
    };
    for (const Case& c : cases)
    {
        const NtscPaletteFile file = NtscPaletteFile::FromBytes(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(file.accepted, c.accepted) << c.what;
        EXPECT_EQ(file.count, c.count) << c.what;
        EXPECT_EQ(file.entriesRead, c.read) << c.what;
        for (int32_t i = 0; i < NtscPaletteFile::kMaxEntries; ++i)
        {
            if (i < c.read)
            {
                const uint32_t e = three[static_cast<size_t>(i)];
                EXPECT_EQ(file.Red(i), static_cast<uint8_t>(e >> 24)) << c.what << " " << i;
                EXPECT_EQ(file.Green(i), static_cast<uint8_t>(e >> 16)) << c.what << " " << i;
                EXPECT_EQ(file.Blue(i), static_cast<uint8_t>(e >> 8)) << c.what << " " << i;
            }
            else
            {
                EXPECT_EQ(file.entries[static_cast<size_t>(i)], 0xFF000000u) << c.what << " " << i;
            }
        }
    }
}

TEST_F(ShippedPalette, TheShippedPaletteHoldsTheFormulasColours)
{
    const NtscPaletteFile file = NtscPaletteFile::Load("nes_palette_w_trans.pal");
    ASSERT_TRUE(file.accepted);
    EXPECT_EQ(file.entriesRead, 256);
    NtscPalette palette;
    GenerateNtscPalette(palette, 0.0f, 1.0f, 1.0f);
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 14; ++c)
        {
            const int32_t i = 16 * r + c;
            EXPECT_EQ(file.Red(i), R(palette[static_cast<size_t>(i)])) << i;
            EXPECT_EQ(file.Green(i), G(palette[static_cast<size_t>(i)])) << i;
            EXPECT_EQ(file.Blue(i), B(palette[static_cast<size_t>(i)])) << i;
        }
    }
    // Entry 15 is the transparent magenta, flags byte 0.
    EXPECT_EQ(file.entries[15], 0x00FF00FFu);
}

TEST_F(ShippedPalette, TheCubesCornersTakeTheNearestCandidates)
{
    const NtscPaletteFile file = NtscPaletteFile::Load("nes_palette_w_trans.pal");
    NtscPalette palette;
    GenerateNtscPalette(palette, 5.1831856f, 1.75f, 1.0f);
    std::vector<uint32_t> texels;
    BuildNtscLutTexels(file, palette, texels);
    ASSERT_EQ(texels.size(), static_cast<size_t>(kNtscLutWidth * kNtscLutHeight));

    // The candidates nearest black and white, found here by brute force,
    // earlier candidates (column by column, rows inside) winning ties.
    auto nearest = [&](int red, int green, int blue)
    {
        int best = -1;
        long bestD = 0;
        for (int c = 0; c < 14; ++c)
        {
            for (int r = 0; r < 4; ++r)
            {
                const int i = c + 16 * r;
                const long d = (red - file.Red(i)) * (red - file.Red(i)) + (green - file.Green(i)) * (green - file.Green(i)) +
                               (blue - file.Blue(i)) * (blue - file.Blue(i));
                if (best < 0 || d < bestD)
                {
                    best = i;
                    bestD = d;
                }
            }
        }
        return best;
    };
    EXPECT_EQ(texels[0], palette[static_cast<size_t>(nearest(0, 0, 0))]);
    EXPECT_EQ(texels[31 * kNtscLutWidth + 1023], palette[static_cast<size_t>(nearest(255, 255, 255))]);
    // The texel of slice 5 (blue), column 9 (red), row 20 (green).
    auto cube = [](int step) { return static_cast<int>(static_cast<float>(step) / 31.0f * 255.0f); };
    EXPECT_EQ(texels[20 * kNtscLutWidth + 5 * 32 + 9], palette[static_cast<size_t>(nearest(cube(9), cube(20), cube(5)))]);
    for (uint32_t t : texels)
    {
        ASSERT_EQ(t >> 24, 255u);
    }
}

namespace
{
// Every texel, found by brute force in the plain order: columns, rows inside,
// a later candidate only when strictly nearer.
std::vector<uint32_t> NearestByBruteForce(const NtscPaletteFile& file, const NtscPalette& palette)
{
    auto cube = [](int step) { return static_cast<int>(static_cast<float>(step) / 31.0f * 255.0f); };
    std::vector<uint32_t> out;
    for (int y = 0; y < kNtscLutHeight; ++y)
    {
        for (int x = 0; x < kNtscLutWidth; ++x)
        {
            const int red = cube(x % 32);
            const int green = cube(y);
            const int blue = cube(x / 32);
            int best = -1;
            long bestD = 0;
            for (int c = 0; c < 14; ++c)
            {
                for (int r = 0; r < 4; ++r)
                {
                    const int i = c + 16 * r;
                    const long d = (red - file.Red(i)) * (red - file.Red(i)) +
                                   (green - file.Green(i)) * (green - file.Green(i)) +
                                   (blue - file.Blue(i)) * (blue - file.Blue(i));
                    if (best < 0 || d < bestD)
                    {
                        best = i;
                        bestD = d;
                    }
                }
            }
            out.push_back(palette[static_cast<size_t>(best)] | 0xFF000000u);
        }
    }
    return out;
}
} // namespace

// The whole table against the plain search, with each candidate's own colour
// so the texel names the candidate taken: the shipped file, a file of one
// colour (every texel a tie of all 56), and one of ties between equal and
// between equally distant candidates.
TEST_F(ShippedPalette, EveryTexelTakesTheNearestCandidateAndTheEarliestOfATie)
{
    NtscPalette named;
    for (size_t i = 0; i < named.size(); ++i)
    {
        named[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010203u);
    }
    std::vector<uint32_t> grey(256, 0x80808000u);
    // The four rows of a column are one colour, and neighbouring columns lie
    // 16 apart in red: the cube's levels 8, 24, ... stand halfway between two.
    std::vector<uint32_t> paired(256);
    for (uint32_t i = 0; i < 256; ++i)
    {
        paired[i] = (((i % 16) * 16) << 24) | (0x40u << 16);
    }
    struct Case
    {
        const char* what;
        NtscPaletteFile file;
    };
    const Case cases[] = {
        {"shipped", NtscPaletteFile::Load("nes_palette_w_trans.pal")},
        {"one colour", NtscPaletteFile::FromBytes(RiffPalette("RIFF", "PAL ", "data", 256, grey).data(),
                                                  RiffPalette("RIFF", "PAL ", "data", 256, grey).size())},
        {"paired", NtscPaletteFile::FromBytes(RiffPalette("RIFF", "PAL ", "data", 256, paired).data(),
                                              RiffPalette("RIFF", "PAL ", "data", 256, paired).size())},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(c.file.accepted) << c.what;
        std::vector<uint32_t> texels;
        BuildNtscLutTexels(c.file, named, texels);
        const std::vector<uint32_t> expected = NearestByBruteForce(c.file, named);
        ASSERT_EQ(texels.size(), expected.size()) << c.what;
        size_t wrong = 0;
        for (size_t i = 0; i < texels.size(); ++i)
        {
            wrong += texels[i] != expected[i] ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0u) << c.what;
    }
    // One colour: every texel is the first candidate's.
    std::vector<uint32_t> texels;
    BuildNtscLutTexels(cases[1].file, named, texels);
    EXPECT_EQ(texels[12345], named[0]);
}
