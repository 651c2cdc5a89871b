/*
 * Checks the texts and colours the patcher shows and the console screen that carries them.
 * Progress lines and result colours are computed from their arguments alone and need no screen.
 * The banner and row tests print to a screen in memory and read rows and attributes back, while
 * the last test prints to a temporary stream and compares its bytes.
 */
#include "patcher/PatchDisplay.h"
#include "patcher/ConsoleScreen.h"

#include <gtest/gtest.h>

namespace
{
TEST(PatchDisplay, SizeTextsByTotal)
{
    // The unit changes exactly at 1024 and 1048576. One byte below a megabyte is still shown in
    // KB, where 1023.999 rounds to 1024.00; a negative total stays in bytes. The percentage is
    // padded to two leading digits, so 0.031 gives 03.10.
    struct Case
    {
        float fraction;
        int32_t total;
        const char* expected;
    } cases[] = {
        {0.5f, 1023, "Downloading a.vpk (50.00% of 1023 bytes done)\n"},
        {1.0f, 1024, "Downloading a.vpk (100.00% of 1.00 KB done)\n"},
        {0.0f, 1048576, "Downloading a.vpk (00.00% of 1.00 MB done)\n"},
        {0.25f, 1048575, "Downloading a.vpk (25.00% of 1024.00 KB done)\n"},
        {0.0f, -1, "Downloading a.vpk (00.00% of -1 bytes done)\n"},
        {0.0f, 0, "Downloading a.vpk (00.00% of 0 bytes done)\n"},
        {0.031f, 2147483647, "Downloading a.vpk (03.10% of 2.00 GB done)\n"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, patchdisplay::FormatProgressLine("a.vpk", c.fraction, c.total)) << c.total;
    }
}

TEST(PatchDisplay, BannerRows)
{
    ConsoleScreen screen(ConsoleScreen::Mode::Memory, 80);
    patchdisplay::PrintBanner(screen);
    EXPECT_EQ("", screen.GetRowText(0));
    EXPECT_EQ("  /\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\", screen.GetRowText(1));
    EXPECT_EQ("  \\                        /", screen.GetRowText(2));
    EXPECT_EQ("  /  Quillon Patcher v1.2  \\", screen.GetRowText(3));
    EXPECT_EQ(28u, screen.GetRowText(4).size());
    EXPECT_EQ("  /                        \\", screen.GetRowText(5));
    EXPECT_EQ("  \\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/", screen.GetRowText(6));
    EXPECT_EQ(0, screen.GetCursorColumn());
    EXPECT_EQ(8, screen.GetCursorRow());
}

TEST(PatchDisplay, ResultColoursChangeOnlyForegroundBits)
{
    // The high digit is the background and must stay 1; only the low digit, the foreground, is
    // replaced. The last check starts from 0x10, black on blue, and gets the full foreground 0xF.
    const uint16_t saved = 0x1F; // bright white on blue
    EXPECT_EQ(0x1E, patchdisplay::NoChecksumAttribute(saved));
    EXPECT_EQ(0x1C, patchdisplay::FailedAttribute(saved));
    EXPECT_EQ(0x17, patchdisplay::IncompleteAttribute(saved));
    EXPECT_EQ(0x1A, patchdisplay::MatchedAttribute(saved));
    EXPECT_EQ(0x1F, patchdisplay::UnchangedAttribute(0x10));
}

TEST(ConsoleScreen, RowsAreRewrittenInPlace)
{
    ConsoleScreen screen(ConsoleScreen::Mode::Memory, 20);
    screen.SetCursor(2, 8);
    screen.Print("first\n");
    screen.SetCursor(4, 9);
    screen.SetAttribute(0x0C);
    screen.Print("red");
    screen.BlankRow(8);
    screen.SetCursor(2, 8);
    // From column 2 of a 20 column row, 18 characters fit. The remaining "raps" wraps to columns 0
    // to 3 of row 9 and stops just before the "red" at column 4.
    screen.Print("second line that wraps");
    EXPECT_EQ("  second line that w", screen.GetRowText(8));
    EXPECT_EQ("rapsred", screen.GetRowText(9));
    EXPECT_EQ(0x0C, screen.GetAttributeAt(4, 9));
    EXPECT_EQ(0, screen.GetAttributeAt(0, 8));
}

TEST(ConsoleScreen, PlainOutputIndentsLinesToTheirColumn)
{
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(nullptr, stream);
    {
        // The inner block ends the screen's life before the stream is rewound and read.
        ConsoleScreen screen(ConsoleScreen::Mode::Plain, 80, stream);
        screen.Clear();
        screen.SetCursor(2, 8);
        screen.SetAttribute(0x0A);
        screen.Print("Downloading a\n");
        screen.SetCursor(4, 9);
        screen.Print("Finished.");
        // Continues a line that has already begun, so it gets no second indent; only the first
        // text on a line is moved to the cursor's column.
        screen.Print(" Checksum matched.");
        screen.Print("\n");
    }
    std::rewind(stream);
    char buffer[256] = {};
    const size_t length = std::fread(buffer, 1, sizeof(buffer) - 1, stream);
    std::fclose(stream);
    EXPECT_EQ("  Downloading a\n    Finished. Checksum matched.\n", std::string(buffer, length));
}
} // namespace
