/*
 * Checks the console's scrolling output and the file that keeps its history. Printed text is split
 * into lines; the newest lands on the last row and pushes the older ones up, also when several
 * threads print at once. The history test forks a child that keeps saving two different histories
 * to one path and kills it again and again, so a save has to replace the file as a whole. It
 * depends on POSIX processes and signals.
 */
#include "shell/VConsole.h"

#include "foundation/VCoreApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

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
    // Rows outside 0 to 23 give an empty text instead of failing.
    EXPECT_STREQ(console.GetOutputLine(24).GetText(), "");
    EXPECT_STREQ(console.GetOutputLine(-1).GetText(), "");

    for (int i = 0; i < 30; ++i)
    {
        console.Print(std::to_string(i).c_str());
    }
    // Thirty lines into 24 rows push out the first six, so row 0 holds "6".
    EXPECT_STREQ(console.GetOutputLine(0).GetText(), "6");
    EXPECT_STREQ(console.GetOutputLine(23).GetText(), "29");
}

TEST_F(VConsoleTest, LongPiecesAreCutAtACharacterBoundary)
{
    VConsole console;
    console.Print(std::string(300, 'a').c_str());
    // The 44 bytes past the limit are dropped. Had they wrapped, the newest row would hold them
    // instead.
    EXPECT_EQ(console.GetOutputLine(23).GetLength(), 256);
    // 255 ASCII bytes, then a two-byte character straddling the limit.
    console.Print((std::string(255, 'b') + "\xC3\xA9" + "tail").c_str());
    // A cut at 256 would keep only the first byte of the character, so the whole character goes.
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
                // Each thread repeats one text of exactly 8 bytes, so pieces mixed from two prints
                // would show in the prefix or the length checked below.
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

TEST_F(VConsoleTest, AKilledHistoryWriteLeavesTheOldOrTheNewFileWhole)
{
    // The process id keeps test runs at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vost-history-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "ConsoleMemory.txt").string();
    const auto read = [](const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    VConsole older;
    VConsole newer;
    for (int32_t i = 0; i < VConsole::kHistoryLines; ++i)
    {
        older.SetHistoryLine(i, ("old " + std::to_string(i)).c_str());
        // These lines are longer than the old ones, so a partly written file equals neither text.
        newer.SetHistoryLine(i, ("the newer line number " + std::to_string(i) + std::string(30, 'n')).c_str());
    }
    // Both saves also give the reference texts, and leave a whole file in place before the first
    // kill.
    ASSERT_TRUE(newer.SaveHistory(path.c_str()));
    const std::string newText = read(path);
    ASSERT_TRUE(older.SaveHistory(path.c_str()));
    const std::string oldText = read(path);

    // A child rewrites the file without pause and is killed at spread-out moments.
    std::mt19937 random(36);
    int32_t cut = 0;
    for (int kill = 0; kill < 60; ++kill)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // The child never leaves this loop, so it cannot run on into the rest of the test.
            for (;;)
            {
                newer.SaveHistory(path.c_str());
                older.SaveHistory(path.c_str());
            }
        }
        // Waits between 500 and 4499 microseconds, so the kills fall at different points of a
        // save.
        std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 4000));
        ::kill(child, SIGKILL);
        int status = 0;
        // Once the child is reaped nothing writes the file any more, and it can be read.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::string text = read(path);
        if (text != oldText && text != newText)
        {
            ++cut;
        }
    }
    EXPECT_EQ(cut, 0) << "kills that left a cut history file";
    VConsole back;
    back.LoadHistory(path.c_str());
    EXPECT_FALSE(back.GetHistoryLine(0).IsEmpty());
    std::filesystem::remove_all(folder);
}
