/*
 * Runs the text helpers on ordinary and extreme inputs: parsing of flags, hex numbers and float
 * lists, Roman numerals, searching, UTF conversion, hashing and splitting of seconds. The table
 * tests stream the input into the failure message, so a failing row names itself. The two UTF
 * converters return a size in bytes and hand out an array through their second argument, which the
 * caller releases with delete[].
 */
#include "foundation/TextUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

TEST(TextUtils, ParseBool)
{
    struct Case
    {
        const char* text;
        bool expected;
    };
    // Words are matched without regard to case, and a number is true unless it is zero. 4294967296
    // is 2 to the 32nd, whose low 32 bits are all zero, and the last number does not fit in 64
    // bits; both must still count as nonzero.
    const Case cases[] = {
        {"Yes", true},  {"ON", true},     {"1", true},    {"true", true}, {"T", true},  {"y", true},
        {"17", true},   {"2", true},      {"off", false}, {"N", false},   {"0", false}, {"", false},
        {"abc", false}, {"FALSE", false}, {"f", false},   {"No", false},   {"4294967296", true},
        {"99999999999999999999", true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ParseBool(c.text), c.expected) << c.text;
    }
    EXPECT_FALSE(ParseBool(nullptr));
}

TEST(TextUtils, ParseHex)
{
    struct Case
    {
        const char* text;
        int32_t expected;
    };
    // A character that is no hex digit acts like a zero digit instead of ending the number: "1g"
    // is 1 * 16 + 0 = 16. The "x" in "0x1F" is harmless for the same reason. Eight F digits fill
    // all 32 bits, which read as a signed value is -1.
    const Case cases[] = {{"ff", 255},  {"FF", 255},      {"1g", 16}, {"", 0},
                          {"0x1F", 31}, {"FFFFFFFF", -1}, {"10", 16}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(ParseHex(c.text), c.expected) << c.text;
    }
    EXPECT_EQ(ParseHex(nullptr), 0);
}

TEST(TextUtils, ParseFloatList)
{
    struct Case
    {
        const char* text;
        float expected[4];
    };
    // Runs of spaces separate the values, but a tab does not, so "1\t2" yields just 1. A fifth
    // value is dropped and missing ones become 0.
    const Case cases[] = {
        {"1 2", {1, 2, 0, 0}},  {"1  2   3 4    5", {1, 2, 3, 4}},   {"1 ", {1, 0, 0, 0}}, {"", {0, 0, 0, 0}},
        {"1\t2", {1, 0, 0, 0}}, {"-0.5 2.25", {-0.5f, 2.25f, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // Filled with 9 beforehand, so an entry that ParseFloatList leaves unwritten cannot pass
        // as the expected 0.
        float out[4] = {9, 9, 9, 9};
        ParseFloatList(c.text, out);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(out[i], c.expected[i]) << c.text << " value " << i;
        }
    }
    float out[4] = {9, 9, 9, 9};
    ParseFloatList(nullptr, out);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[3], 0.0f);
}

TEST(TextUtils, RomanNumeral)
{
    struct Case
    {
        int32_t value;
        const char* expected;
    };
    // Values from 1 to 3999 have a numeral; those outside give an empty text. 1994 splits into M,
    // CM, XC and IV, which covers the subtractive pairs at each place.
    const Case cases[] = {{1994, "MCMXCIV"}, {3999, "MMMCMXCIX"}, {0, ""},    {4000, ""},  {-5, ""},
                          {1, "I"},          {4, "IV"},           {40, "XL"}, {900, "CM"}, {2024, "MMXXIV"}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(RomanNumeral(c.value), c.expected) << c.value;
    }
}

TEST(TextUtils, FindTextNoCase)
{
    const char* haystack = "ConsoleCommand";
    EXPECT_EQ(FindTextNoCase(haystack, "consolecommand"), haystack);
    // The result points into the haystack, so addresses are compared, not texts. "Console" has
    // seven letters, which puts the match at offset 7.
    EXPECT_EQ(FindTextNoCase(haystack, "COMMAND"), haystack + 7);
    EXPECT_EQ(FindTextNoCase(haystack, ""), haystack);
    // One letter longer than the haystack: the comparison has to stop at the terminator.
    EXPECT_EQ(FindTextNoCase(haystack, "consolecommandx"), nullptr);
    EXPECT_EQ(FindTextNoCase(haystack, "xyz"), nullptr);
    EXPECT_EQ(FindTextNoCase(nullptr, "a"), nullptr);
}

TEST(TextUtils, Utf8AndUtf16RoundTrip)
{
    const char* text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"; // a, e acute, euro sign, an emoji
    char16_t* wide = nullptr;
    // The size counts bytes and includes the terminator. The first three characters take one unit
    // each and the emoji a surrogate pair, so 3 + 2 + 1 = 6 units of two bytes.
    EXPECT_EQ(Utf8ToWide(text, &wide), 6 * 2);
    ASSERT_NE(wide, nullptr);
    const char16_t expected[] = {u'a', 0xE9, 0x20AC, 0xD83D, 0xDE00, 0};
    EXPECT_EQ(std::memcmp(wide, expected, sizeof(expected)), 0);
    char* narrow = nullptr;
    EXPECT_EQ(WideToUtf8(wide, &narrow), static_cast<int32_t>(std::strlen(text)) + 1);
    EXPECT_STREQ(narrow, text);
    delete[] wide;
    delete[] narrow;
}

TEST(TextUtils, MalformedUtfBecomesReplacement)
{
    char16_t* wide = nullptr;
    // The lone lead byte becomes one replacement unit: "a", 0xFFFD and the terminator make three
    // units.
    EXPECT_EQ(Utf8ToWide("a\xC3", &wide), 3 * 2); // cut sequence
    EXPECT_EQ(wide[1], 0xFFFD);
    delete[] wide;
    // The literal is in two pieces because "b" is a hex digit and would otherwise be read as part
    // of the escape.
    EXPECT_EQ(Utf8ToWide("\xFF"
                         "b",
                         &wide),
              3 * 2);
    EXPECT_EQ(wide[0], 0xFFFD);
    EXPECT_EQ(wide[1], u'b');
    delete[] wide;
    const char16_t lone[] = {0xD800, u'x', 0};
    char* narrow = nullptr;
    // An unpaired surrogate turns into U+FFFD, which is three bytes in UTF-8; with "x" and the
    // terminator that makes 5.
    EXPECT_EQ(WideToUtf8(lone, &narrow), 5);
    EXPECT_STREQ(narrow, "\xEF\xBF\xBDx");
    delete[] narrow;
    // The pointer still holds the address released above, so the next check shows that null input
    // sets it to null.
    EXPECT_EQ(Utf8ToWide(nullptr, &wide), 0);
    EXPECT_EQ(wide, nullptr);
}

TEST(TextUtils, ElfHash)
{
    // Each step multiplies by 16 and adds the character: 97, then 97 * 16 + 98 = 1650, then 1650 *
    // 16 + 99 = 26499.
    EXPECT_EQ(ElfHash("abc"), 26499u);
    EXPECT_EQ(ElfHash(""), 0u);
    // Long texts fold the top bits back in and keep them clear.
    EXPECT_EQ(ElfHash("a much longer text for the hash") & 0xF0000000u, 0u);
    EXPECT_EQ(ElfHash("\xFF"), 0x0FFFFF0Fu); // the byte counts as -1
}

TEST(TextUtils, SplitSeconds)
{
    struct Case
    {
        float seconds;
        float fraction;
        int32_t s, m, h, d;
    };
    // 90061.5 is 86400 + 3600 + 60 + 1 + 0.5, one of each unit. The sign is dropped, so -61.25
    // reads as one minute, one second and 0.25. NaN counts as zero.
    const Case cases[] = {
        {90061.5f, 0.5f, 1, 1, 1, 1},  {-61.25f, 0.25f, 1, 1, 0, 0},
        {0.0f, 0.0f, 0, 0, 0, 0},      {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0, 0, 0, 0},
        {3599.0f, 0.0f, 59, 59, 0, 0},
    };
    for (const Case& c : cases)
    {
        SplitTime t = SplitSeconds(c.seconds);
        EXPECT_FLOAT_EQ(t.fraction, c.fraction) << c.seconds;
        EXPECT_EQ(t.seconds, c.s) << c.seconds;
        EXPECT_EQ(t.minutes, c.m) << c.seconds;
        EXPECT_EQ(t.hours, c.h) << c.seconds;
        EXPECT_EQ(t.days, c.d) << c.seconds;
    }
    // Infinity is held at INT32_MAX seconds, which is 24855 whole days.
    SplitTime huge = SplitSeconds(std::numeric_limits<float>::infinity());
    EXPECT_EQ(huge.days, INT32_MAX / 86400);
}
