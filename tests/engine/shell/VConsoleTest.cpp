#include "shell/VConsole.h"

#include "foundation/VCoreApp.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{

// Printed lines go to the log, whose first line makes a bare application
// object when no game is stored; it goes with the test.
class VConsoleTest : public ::testing::Test
{
protected:
    void TearDown() override { VCoreApp::DestroyInstance(); }
};

} // namespace

TEST_F(VConsoleTest, PrintSplitsAtLineFeedsAndScrolls)
{
    VConsole console;
    console.Print("first");
    console.Print("second\n\nfourth");
    EXPECT_STREQ(console.GetOutputLine(23).GetText(), "fourth");
    EXPECT_STREQ(console.GetOutputLine(22).GetText(), "");
    EXPECT_STREQ(console.GetOutputLine(21).GetText(), "second");
    EXPECT_STREQ(console.GetOutputLine(20).GetText(), "first");
    EXPECT_STREQ(console.GetOutputLine(24).GetText(), "");
    EXPECT_STREQ(console.GetOutputLine(-1).GetText(), "");

    for (int i = 0; i < 30; ++i)
    {
        console.Print(std::to_string(i).c_str());
    }
    EXPECT_STREQ(console.GetOutputLine(0).GetText(), "6");
    EXPECT_STREQ(console.GetOutputLine(23).GetText(), "29");
}

TEST_F(VConsoleTest, LongPiecesAreCutAtACharacterBoundary)
{
    VConsole console;
    console.Print(std::string(300, 'a').c_str());
    EXPECT_EQ(console.GetOutputLine(23).GetLength(), 256);
    // 255 ASCII bytes, then a two-byte character straddling the limit.
    console.Print((std::string(255, 'b') + "\xC3\xA9" + "tail").c_str());
    EXPECT_EQ(console.GetOutputLine(23).GetLength(), 255);
}

TEST_F(VConsoleTest, PrintsFromManyThreadsKeepWholeLines)
{
    VConsole console;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&console, t]()
            {
                std::string line = "thread " + std::to_string(t);
                for (int i = 0; i < 500; ++i)
                {
                    console.Print(line.c_str());
                }
            });
    }
    for (std::thread& t : threads)
    {
        t.join();
    }
    for (int i = 0; i < VConsole::kOutputLines; ++i)
    {
        std::string line = console.GetOutputLine(i).GetText();
        EXPECT_EQ(line.rfind("thread ", 0), 0u) << line;
        EXPECT_EQ(line.size(), 8u) << line;
    }
}
