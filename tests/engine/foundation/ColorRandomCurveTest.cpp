/*
 * Checks the small numeric helpers: colour conversion and hex parsing, the random generator, the
 * cubic curve, path noise, easing and the table sine. Most tests run a table of inputs with
 * expected results, while the generator is compared with std::mt19937 and the sine with std::sin.
 * Not-a-number, infinite and huge inputs recur because these helpers turn floats into bytes or
 * table indexes, where an unchecked conversion is undefined.
 */
#include "foundation/Easing.h"
#include "foundation/TableSin.h"
#include "foundation/VColor.h"
#include "foundation/VCubicCurve.h"
#include "foundation/VMersenneTwister.h"
#include "foundation/VNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace
{

const float kPi = 3.14159265358979f;
// NaN compares unequal even to itself, so results that should be NaN are tested with std::isnan.
const float kNan = std::numeric_limits<float>::quiet_NaN();

// Advances the generator by n, so it serves both to compare sequences and to move one to a given
// position.
std::vector<std::uint32_t> Draw(VMersenneTwister& mt, int n)
{
    std::vector<std::uint32_t> out;
    for (int i = 0; i < n; ++i)
    {
        out.push_back(mt.Next());
    }
    return out;
}

} // namespace

TEST(Color, ToBytesTruncatesAndLimits)
{
    struct Case
    {
        VColor in;
        int b, g, r, a;
    };
    // Inputs are in r, g, b, a order but results are listed b, g, r, a. Scaling by 255 cuts the
    // fraction off: 0.5 gives 127.5 and so 127, 0.999 gives 254. NaN becomes 0, and values out of
    // range stop at 0 or 255.
    const Case cases[] = {
        {{1.0f, 0.5f, 0.0f, 1.0f}, 0, 127, 255, 255},
        {{-0.2f, 1.7f, 0.999f, 0.0f}, 254, 255, 0, 0},
        {{kNan, 0.003f, 0.0039f, 1e30f}, 0, 0, 0, 255},
        {{0.5f, -1e30f, 0.25f, 0.75f}, 63, 0, 127, 191},
    };
    for (const Case& c : cases)
    {
        const VPackedColor p = VColor::ToBytes(c.in);
        EXPECT_EQ(p.b, c.b);
        EXPECT_EQ(p.g, c.g);
        EXPECT_EQ(p.r, c.r);
        EXPECT_EQ(p.a, c.a);
    }
    EXPECT_EQ(VPackedColor().a, 255);
    EXPECT_EQ(VPackedColor().ToWord(), 0xFF000000u);
    VPackedColor orange;
    orange.r = 0xFF;
    orange.g = 0x80;
    orange.a = 0x40;
    // The word holds alpha in the top byte, then red, green and blue: 40 FF 80 00.
    EXPECT_EQ(orange.ToWord(), 0x40FF8000u);
}

TEST(Color, EveryByteSurvivesTheRoundTrip)
{
    for (int v = 0; v < 256; ++v)
    {
        VPackedColor in;
        in.b = static_cast<std::uint8_t>(v);
        // Green runs against the other channels. As 255 - v never equals v, green swapped with
        // another channel fails at once.
        in.g = static_cast<std::uint8_t>(255 - v);
        in.r = static_cast<std::uint8_t>(v);
        in.a = static_cast<std::uint8_t>(v);
        // ToBytes truncates, so a byte whose float form came back a hair too low would drop by
        // one. All 256 values are tried for that reason.
        const VPackedColor out = VColor::ToBytes(VColor::FromBytes(in));
        ASSERT_EQ(out.b, in.b) << v;
        ASSERT_EQ(out.g, in.g) << v;
        ASSERT_EQ(out.r, in.r) << v;
        ASSERT_EQ(out.a, in.a) << v;
    }
    const VColor c = VColor::FromBytes(VPackedColor());
    EXPECT_EQ(c.a, 1.0f);
    EXPECT_EQ(c.r, 0.0f);
}

TEST(Color, ParseHexColorTable)
{
    struct Case
    {
        const char* text;
        int r, g, b, a;
    };
    // Digits are read in pairs and missing ones count as 0, so "#FFF" is FF, F0, 00 and not a
    // shorthand for white. Alpha stays 255 unless a seventh digit is present; a lone seventh digit
    // 7 gives 0x70. A character that is no hex digit counts as 0 but still takes up its place.
    const Case cases[] = {
        {"#FF8000", 255, 128, 0, 255},
        {"#FF800080", 255, 128, 0, 128},
        {"#FFF", 255, 240, 0, 255},
        {"#00FF00", 0, 255, 0, 255},
        {"00FF0080", 0, 255, 0, 128},
        {"#ff8000", 255, 128, 0, 255},
        {"#12345678", 0x12, 0x34, 0x56, 0x78},
        {"#1234567", 0x12, 0x34, 0x56, 0x70},
        {"#zz10g0", 0, 0x10, 0, 255},
        {"#", 0, 0, 0, 255},
        {"", 0, 0, 0, 255},
        {nullptr, 0, 0, 0, 255},
    };
    for (const Case& c : cases)
    {
        const VPackedColor p = ParseHexColor(c.text);
        const char* shown = c.text != nullptr ? c.text : "(null)";
        EXPECT_EQ(p.r, c.r) << shown;
        EXPECT_EQ(p.g, c.g) << shown;
        EXPECT_EQ(p.b, c.b) << shown;
        EXPECT_EQ(p.a, c.a) << shown;
    }
}

TEST(Color, ParseHexDigitMovesExceptAtTheEnd)
{
    const char* text = "9aFx";
    const char* cursor = text;
    EXPECT_EQ(ParseHexDigit(cursor), 9);
    EXPECT_EQ(ParseHexDigit(cursor), 10);
    EXPECT_EQ(ParseHexDigit(cursor), 15);
    // The 'x' is no digit, yet the cursor moves past it. At the terminator it stays put, so a
    // caller can go on asking for digits of a short text without running off its end.
    EXPECT_EQ(ParseHexDigit(cursor), 0);
    EXPECT_EQ(cursor, text + 4);
    EXPECT_EQ(ParseHexDigit(cursor), 0);
    EXPECT_EQ(cursor, text + 4);
    const char* none = nullptr;
    EXPECT_EQ(ParseHexDigit(none), 0);
    EXPECT_EQ(none, nullptr);
}

TEST(MersenneTwister, MatchesTheReferenceSequence)
{
    VMersenneTwister mt(5489u);
    EXPECT_EQ(mt.Next(), 3499211612u);
    for (std::uint32_t seed : {5489u, 0u, 1u, 12345u, 0xFFFFFFFFu})
    {
        VMersenneTwister ours(seed);
        std::mt19937 reference(seed);
        // The state has 624 words, so 2000 draws cross its end three times and check the
        // regeneration as well as the first block.
        for (int i = 0; i < 2000; ++i)
        {
            ASSERT_EQ(ours.Next(), reference()) << "seed " << seed << " draw " << i;
        }
    }
}

TEST(MersenneTwister, CountsRegenerations)
{
    VMersenneTwister mt(5489u);
    EXPECT_EQ(mt.GetSeed(), 5489u);
    // Seeding does not yet generate a block; the first Next does, which is why the count goes from
    // 0 to 1 there.
    EXPECT_EQ(mt.GetSets(), 0);
    EXPECT_EQ(mt.GetIndex(), 0);
    mt.Next();
    EXPECT_EQ(mt.GetSets(), 1);
    Draw(mt, 623);
    EXPECT_EQ(mt.GetSets(), 1);
    // After 624 draws the index has wrapped to 0 but the count is still 1, because the next block
    // is made only when a number is asked for.
    EXPECT_EQ(mt.GetIndex(), 0);
    mt.Next();
    EXPECT_EQ(mt.GetSets(), 2);
    EXPECT_EQ(mt.GetIndex(), 1);

    mt.Seed(7u);
    EXPECT_EQ(mt.GetSeed(), 7u);
    EXPECT_EQ(mt.GetSets(), 0);
    EXPECT_EQ(mt.Next(), std::mt19937(7u)());
}

TEST(MersenneTwister, RebuildsFromItsPosition)
{
    // The values around 624 matter most: after 0 and after 624 draws the index is 0 both times,
    // and only the number of sets tells the two positions apart.
    for (int drawn : {0, 1, 100, 623, 624, 625, 1500})
    {
        VMersenneTwister original(5489u);
        Draw(original, drawn);
        VMersenneTwister rebuilt(original.GetSeed(), original.GetSets(), original.GetIndex());
        EXPECT_EQ(rebuilt.GetSets(), original.GetSets());
        EXPECT_EQ(rebuilt.GetIndex(), original.GetIndex());
        // 1300 draws are more than two blocks of 624, so the rebuilt state must also regenerate
        // correctly.
        EXPECT_EQ(Draw(rebuilt, 1300), Draw(original, 1300)) << "after " << drawn;
    }
}

TEST(MersenneTwister, SavedIndexOutsideTheStateIsWrapped)
{
    struct Case
    {
        std::int32_t saved;
        std::int32_t expected;
    };
    // The index is taken modulo 624 and negative remainders are moved up by 624: 627 gives 3 and
    // -1 gives 623. The smallest int leaves -128, hence 496; negating it first would overflow.
    const Case cases[] = {
        {627, 3}, {624, 0}, {-1, 623}, {-624, 0}, {std::numeric_limits<std::int32_t>::min(), 496}};
    for (const Case& c : cases)
    {
        VMersenneTwister fromData(5489u, 1, c.saved);
        VMersenneTwister sound(5489u, 1, c.expected);
        EXPECT_EQ(fromData.GetIndex(), c.expected) << c.saved;
        EXPECT_EQ(Draw(fromData, 700), Draw(sound, 700)) << c.saved;
    }
}

TEST(MersenneTwister, ClockSeedIsRecorded)
{
    VMersenneTwister fromClock;
    // The seed drawn by the default constructor can be read back, so a run seeded by the clock can
    // be repeated.
    VMersenneTwister same(fromClock.GetSeed());
    EXPECT_EQ(Draw(fromClock, 10), Draw(same, 10));
}

TEST(CubicCurve, PassesThroughItsEnds)
{
    VCubicCurve curve;
    const VVec3 p0(0, 0, 0), p1(1, 2, 0), p2(3, 2, 1), p3(4, 0, -1);
    // The outer two points are the ends of the curve; the inner two only pull it towards them and
    // are not passed through.
    curve.Build(p0, p1, p2, p3);
    const VVec3 start = curve.Evaluate(0.0f);
    const VVec3 end = curve.Evaluate(1.0f);
    const VVec3 mid = curve.Evaluate(0.5f);
    EXPECT_EQ(start.x, 0.0f);
    EXPECT_EQ(start.y, 0.0f);
    EXPECT_NEAR(end.x, 4.0f, 1e-6f);
    EXPECT_NEAR(end.y, 0.0f, 1e-6f);
    EXPECT_NEAR(end.z, -1.0f, 1e-6f);
    // Bezier midpoint: (p0 + 3 p1 + 3 p2 + p3) / 8.
    EXPECT_NEAR(mid.x, (0 + 3 + 9 + 4) / 8.0f, 1e-6f);
    EXPECT_NEAR(mid.y, (0 + 6 + 6 + 0) / 8.0f, 1e-6f);
    EXPECT_NEAR(mid.z, (0 + 0 + 3 - 1) / 8.0f, 1e-6f);
}

TEST(Noise, StartsWithDefaultsAndARandomStartInRange)
{
    // The start position is random, so the range checks are repeated on 20 new objects.
    for (int round = 0; round < 20; ++round)
    {
        VNoise noise;
        EXPECT_EQ(noise.GetOctaveCount(), 3);
        EXPECT_EQ(noise.GetSampleCount(), 32);
        EXPECT_NEAR(noise.GetNormaliser(), 0.5f, 1e-6f);
        EXPECT_EQ(noise.GetSpeed(), 1.0f);
        EXPECT_EQ(noise.GetScale(), 1.0f);
        for (int i = 0; i < noise.GetOctaveCount(); ++i)
        {
            EXPECT_GE(noise.GetOctave(i).sampleIndex, 0);
            EXPECT_LT(noise.GetOctave(i).sampleIndex, 32);
            EXPECT_GE(noise.GetOctave(i).phase, 0.0f);
            EXPECT_LT(noise.GetOctave(i).phase, 1.0f);
        }
        const VVec2 v = noise.Sample();
        EXPECT_LE(std::fabs(v.x), 1.5f);
        EXPECT_LE(std::fabs(v.y), 1.5f);
    }
}

TEST(Noise, TickCarriesWholeUnitsIntoTheIndexAndWraps)
{
    VNoise noise;
    struct Start
    {
        int index;
        float phase;
    };
    std::vector<Start> before;
    for (int i = 0; i < 3; ++i)
    {
        noise.GetOctave(i).phase = 0.25f;
        noise.GetOctave(i).sampleIndex = 30;
        before.push_back({30, 0.25f});
    }
    noise.SetScale(2.0f);
    // The distance is time times scale at the default speed of 1: 2.5 * 2 = 5 units for octave 0.
    // From 30.25 that is 35.25, which wraps at 32 to index 3 and phase 0.25.
    noise.Tick(2.5f); // octave 0 moves 5 units, octave 1 8.09, octave 2 13.09
    const float rates[3] = {1.0f, 1.618034f, 2.618034f};
    for (int i = 0; i < 3; ++i)
    {
        const float moved = rates[i] * 5.0f;
        const float total = before[i].index + before[i].phase + moved;
        const float expected = std::fmod(total, 32.0f);
        // Index and phase are compared as one sum, since rounding near a whole unit may shift that
        // unit between them.
        const float got = noise.GetOctave(i).sampleIndex + noise.GetOctave(i).phase;
        EXPECT_NEAR(got, expected, 1e-3f) << "octave " << i;
        EXPECT_LT(noise.GetOctave(i).sampleIndex, 32);
    }
    EXPECT_EQ(noise.GetOctave(0).sampleIndex, 3);
}

TEST(Noise, HugeOrBrokenStepsNeitherHangNorCorrupt)
{
    VNoise noise;
    // Both steps exceed the int range, so converting the whole units directly to an int would be
    // undefined, and at 1e30 subtracting 1 no longer changes a float.
    noise.Tick(1e30f);
    noise.Tick(3e9f);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_GE(noise.GetOctave(i).sampleIndex, 0);
        EXPECT_LT(noise.GetOctave(i).sampleIndex, 32);
        EXPECT_GE(noise.GetOctave(i).phase, 0.0f);
        EXPECT_LT(noise.GetOctave(i).phase, 1.0f);
    }
    // A copy, so it keeps the state from before the two broken steps, which must leave index and
    // phase exactly as they were.
    const VNoise::Octave kept = noise.GetOctave(1);
    noise.Tick(kNan);
    noise.Tick(std::numeric_limits<float>::infinity());
    EXPECT_EQ(noise.GetOctave(1).sampleIndex, kept.sampleIndex);
    EXPECT_EQ(noise.GetOctave(1).phase, kept.phase);
    EXPECT_FALSE(std::isnan(noise.Sample().x));
}

TEST(Noise, SamplePassesThroughThePathPoints)
{
    VNoise noise;
    // Every octave at point 5 with phase 0, or at point 4 with phase 1: the
    // weighted sum is point 5 itself.
    for (float phase : {0.0f, 1.0f})
    {
        for (int i = 0; i < 3; ++i)
        {
            noise.GetOctave(i).sampleIndex = phase == 0.0f ? 5 : 4;
            noise.GetOctave(i).phase = phase;
        }
        const VVec2 v = noise.Sample();
        EXPECT_NEAR(v.x, 0.037485f, 1e-5f);
        EXPECT_NEAR(v.y, -0.754179f, 1e-5f);
    }
    // The path closes: from the last point it runs on to the first.
    for (int i = 0; i < 3; ++i)
    {
        // At phase 1 the value comes entirely from the following point, so index 31 has to find
        // its successor at 0 and not past the end of the array.
        noise.GetOctave(i).sampleIndex = 31;
        noise.GetOctave(i).phase = 1.0f;
    }
    EXPECT_NEAR(noise.Sample().x, noise.GetSamplePoint(0).x, 1e-5f);
    EXPECT_NEAR(noise.Sample().y, noise.GetSamplePoint(0).y, 1e-5f);
}

TEST(Easing, Table)
{
    struct Case
    {
        const char* what;
        float got;
        float expected;
    };
    // The last two arguments of LerpClampedScaled are multiplied: 0.5 * 0.5 = 0.25 of the way from
    // 2 to 6 is 3. Results outside 0 to 1 stop at the ends, and NaN counts as 0 and yields the
    // start value.
    const Case cases[] = {
        {"SmootherStep(0)", SmootherStep(0.0f), 0.0f},
        {"SmootherStep(0.5)", SmootherStep(0.5f), 0.5f},
        {"SmootherStep(1)", SmootherStep(1.0f), 1.0f},
        {"Clamp01(1.5)", Clamp01(1.5f), 1.0f},
        {"Clamp01(-2)", Clamp01(-2.0f), 0.0f},
        {"Clamp01(0.25)", Clamp01(0.25f), 0.25f},
        {"Clamp01(NaN)", Clamp01(kNan), 0.0f},
        {"LerpClampedScaled(2,6,0.5,0.5)", LerpClampedScaled(2, 6, 0.5f, 0.5f), 3.0f},
        {"LerpClampedScaled(2,6,3,1)", LerpClampedScaled(2, 6, 3.0f, 1.0f), 6.0f},
        {"LerpClampedScaled(2,6,-1,1)", LerpClampedScaled(2, 6, -1.0f, 1.0f), 2.0f},
        {"LerpClampedScaled(2,6,NaN,1)", LerpClampedScaled(2, 6, kNan, 1.0f), 2.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(c.got, c.expected) << c.what;
    }
    VVec3 out;
    Vec3LerpClampedScaled(out, VVec3(0, 10, -4), VVec3(4, 20, 4), 1.0f, 0.25f);
    // A quarter of each span, 0 + 1, 10 + 2.5 and -4 + 2, is exact in float, so no tolerance is
    // needed.
    EXPECT_EQ(out.x, 1.0f);
    EXPECT_EQ(out.y, 12.5f);
    EXPECT_EQ(out.z, -2.0f);
}

TEST(TableSin, FollowsSineForAnySign)
{
    // Linear interpolation over 256 steps errs by under 1e-4.
    const float angles[] = {0.0f,   0.01f,  kPi / 6,  kPi / 2, kPi,   4.0f,    2 * kPi - 0.001f, 2 * kPi,
                            100.0f, -0.01f, -kPi / 2, -kPi,    -4.0f, -100.0f, -1e-9f,           -2 * kPi};
    for (float x : angles)
    {
        EXPECT_NEAR(TableSin(x), std::sin(x), 2e-4f) << x;
    }
    EXPECT_EQ(TableSin(0.0f), 0.0f);
    EXPECT_NEAR(TableSin(kPi / 2), 1.0f, 1e-4f);
    // Far from zero the value stays a sine value, with float's own angle error.
    EXPECT_LE(std::fabs(TableSin(-3e9f)), 1.0f);
    // The angle is far outside the int range, so it has to be reduced to one turn before it can
    // become a table index.
    EXPECT_LE(std::fabs(TableSin(1e36f)), 1.0f);
    // NaN and infinity have no sine; they must come back as NaN, as with std::sin, and not be
    // turned into an index.
    EXPECT_TRUE(std::isnan(TableSin(kNan)));
    EXPECT_TRUE(std::isnan(TableSin(-std::numeric_limits<float>::infinity())));
}
