/*
 * Passes text tables through NormaliseTable and checks both results it can have. An accepted table
 * comes back without a byte-order mark and with CR LF line ends, and the engine's IniFile must
 * then find its values by section and key. A refused one gives an error that names file and line.
 * Most refusals concern encoding, line length and the placeholders inside a value.
 */
#include "loc/LocTool.h"

#include "foundation/IniFile.h"

#include <gtest/gtest.h>

namespace
{

TEST(LocToolTest, NormalisedTableReadsBackThroughTheEngine)
{
    // Mixes LF with CR LF and colons with an equals sign, and leaves the last line without an end,
    // so that normalising has work to do.
    const std::string source = "\xEF\xBB\xBF; comment\n"
                               "Confirm: Press %s to skip\n"
                               "Lap = Lap %d: %.2f (%+.2f) 100%%\r\n"
                               "\n"
                               "[Devices]\n"
                               "gen: Game controller \xC3\x97 2\n"
                               "[Other]\n"
                               "gen: again";
    std::string out, error;
    ASSERT_TRUE(loctool::NormaliseTable(source, "t.txt", out, error)) << error;
    // The byte-order mark is dropped and the last line gets its line end.
    EXPECT_EQ(out.rfind("; comment\r\n", 0), 0u);
    EXPECT_EQ(out.substr(out.size() - 12), "gen: again\r\n");
    // Every line ends CR LF; no bare LF is left.
    for (size_t k = 0; k < out.size(); ++k)
    {
        if (out[k] == '\n')
        {
            // A line feed at index 0 would make the look at the previous character run out of
            // bounds.
            ASSERT_GT(k, 0u);
            EXPECT_EQ(out[k - 1], '\r') << k;
        }
    }
    IniFile table;
    table.ReadText(out.data(), static_cast<int32_t>(out.size()));
    VString value;
    // Keys that come before the first section are looked up under the section name "NULL".
    ASSERT_TRUE(table.GetValue(HashedString::FromText("NULL"), HashedString::FromText("Confirm"), value));
    EXPECT_STREQ(value.GetText(), "Press %s to skip");
    ASSERT_TRUE(table.GetValue(HashedString::FromText("Devices"), HashedString::FromText("gen"), value));
    EXPECT_STREQ(value.GetText(), "Game controller \xC3\x97 2");
    ASSERT_TRUE(table.GetValue(HashedString::FromText("Other"), HashedString::FromText("gen"), value));
    EXPECT_STREQ(value.GetText(), "again");
}

TEST(LocToolTest, BadTablesAreRefusedWithFileAndLine)
{
    // Keys clash regardless of case. The bytes ED A0 80 encode a surrogate and C0 80 an overlong
    // zero, both invalid UTF-8. "A: " plus 1021 characters makes 1024 bytes, one over the limit.
    // %n is refused even with letters after it, as in %nu and %nuM.
    const struct
    {
        std::string text;
        std::string message;
    } cases[] = {
        {"A: 1\n[S]\nKey: x\nkey: y\n", "t.txt:4: key \"key\" already given on line 3"},
        {"A: one\nB: \xC3\n", "t.txt:2: not UTF-8 at byte 4"},
        {"A: \xED\xA0\x80\n", "t.txt:1: not UTF-8"},
        {"A: \xC0\x80\n", "t.txt:1: not UTF-8"},
        {"A: " + std::string(1021, 'x') + "\n", "t.txt:1: line of 1024 bytes"},
        {"A: %n\n", "t.txt:1: placeholder \"%n\""},
        {"A: %nu\n", "t.txt:1: placeholder \"%n\""},
        {"A: %levels %nuM\n", "t.txt:1: placeholder \"%n\""},
        {"A: %10s\n", "t.txt:1: placeholder \"%10s\""},
        {"A: 50%\n", "t.txt:1: placeholder \"%\""},
        {"just words\n", "t.txt:1: neither a section"},
        {"[Open\n", "t.txt:1: a section line"},
        {"A: bell\x07\n", "t.txt:1: control character"},
        {"", "t.txt:1: the table is empty"},
        {"\xEF\xBB\xBF", "t.txt:1: the table is empty"},
        {"\r\n  \n\t\n", "t.txt:3: the table is empty"},
    };
    for (const auto& c : cases)
    {
        std::string out, error;
        // Cuts the text shown on a failure, as one case is over a thousand bytes long.
        EXPECT_FALSE(loctool::NormaliseTable(c.text, "t.txt", out, error)) << c.text.substr(0, 40);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // A line of exactly 1023 bytes is fine, and the same key in two sections too.
    std::string out, error;
    // %num is accepted here although %n, %nu and %nuM are refused above, so the name has to match
    // as a whole.
    EXPECT_TRUE(loctool::NormaliseTable("A: %level %num (%num%%)\n", "t.txt", out, error)) << error;
    EXPECT_TRUE(
        loctool::NormaliseTable("A: " + std::string(1020, 'x') + "\n[S]\nA: 1\n", "t.txt", out, error))
        << error;
    // Numbered slots stand alone; followed by a digit or a conversion they are not slots.
    EXPECT_TRUE(loctool::NormaliseTable("A: %1: %2\nB: %2 of %1%%\n", "t.txt", out, error)) << error;
    // A digit, a point or a conversion letter straight after %1 spoils the slot, while the colon
    // in "%1: %2" does not.
    for (const char* bad : {"A: %1s\n", "A: %12\n", "A: %1.5\n"})
    {
        EXPECT_FALSE(loctool::NormaliseTable(bad, "t.txt", out, error)) << bad;
    }
}

} // namespace
