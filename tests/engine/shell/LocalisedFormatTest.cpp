// Filling placeholders of texts that come from data.
#include "shell/LocalisedFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// Feeds format texts and typed arguments to FillPlaceholders and compares the text written and the
// length returned. The cases cover which placeholders are filled, how far width and precision may
// go, and what happens when the buffer is too small or absent.
struct Case
{
    const char* text;
    const char* expected;
};

TEST(LocalisedFormat, FillsOnlyNumericPlaceholders)
{
    const LocFormatArg args[3] = {LocFormatArg::Int(3), LocFormatArg::Float(1.25), LocFormatArg::Float(-0.5)};
    // Only filled placeholders use up an argument: in "%s %d" the first is copied and the second
    // still gets 3. Length modifiers are accepted, so "%lld %hf" gives 3 and then 1.25 with six
    // decimals.
    const Case cases[] = {
        {"Lap %d: %.2f (%+.1f)", "Lap 3: 1.25 (-0.5)"},
        {"%05d|%-6.1f|", "00003|1.2   |"},
        {"100%% %d", "100% 3"},
        {"%x %X", "3 1"}, // a float given to an integer placeholder is truncated
        {"%s %d", "%s 3"},
        {"%n%d", "%n3"},
        {"%*d", "%*d"},
        {"%d %d %d %d", "3 1 0 %d"}, // no argument left: copied
        {"%", "%"},
        {"plain", "plain"},
        {"%lld %hf", "3 1.250000"},
    };
    for (const Case& c : cases)
    {
        char out[64];
        const size_t n = FillPlaceholders(out, sizeof(out), c.text, args, 3);
        EXPECT_STREQ(out, c.expected) << c.text;
        EXPECT_EQ(n, std::strlen(c.expected)) << c.text;
    }
}

TEST(LocalisedFormat, WidthAndPrecisionAreBounded)
{
    const LocFormatArg arg = LocFormatArg::Float(1.0);
    char out[256];
    FillPlaceholders(out, sizeof(out), "%999999999.999999999f", &arg, 1);
    // The huge width is cut so that the whole result is 32 characters long.
    EXPECT_EQ(std::strlen(out), 32u);
    EXPECT_NE(std::strstr(out, "1.000000000"), nullptr);
}

TEST(LocalisedFormat, OutputIsCutToTheBuffer)
{
    const LocFormatArg arg = LocFormatArg::Int(123456);
    char out[5];
    // The full text "ab123456" needs eight characters. Five bytes hold four and the terminator,
    // and the result counts what was written, not what was needed.
    EXPECT_EQ(FillPlaceholders(out, sizeof(out), "ab%d", &arg, 1), 4u);
    EXPECT_STREQ(out, "ab12");
    EXPECT_EQ(FillPlaceholders(out, 1, "abc", &arg, 1), 0u);
    EXPECT_STREQ(out, "");
    // A null buffer of size zero is accepted, and a null text leaves an empty string in a real
    // buffer.
    EXPECT_EQ(FillPlaceholders(nullptr, 0, "abc", &arg, 1), 0u);
    EXPECT_EQ(FillPlaceholders(out, sizeof(out), nullptr, &arg, 1), 0u);
    EXPECT_STREQ(out, "");
}

} // namespace
