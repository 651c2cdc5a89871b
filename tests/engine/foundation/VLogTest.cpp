// Log lines: file layout, stamps, whole engine texts and the logging gate.
#include "foundation/VLog.h"

#include "UserFolder.h"
#include "foundation/Timer.h"
#include "foundation/VCoreApp.h"
#include "foundation/VString.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{

namespace fs = std::filesystem;

// Application whose logging switch a test can flip. Its folder name becomes part of the log path,
// so its lines land under "Log Game" and not under the "VOST Core" folder used by the bare
// application.
class LoggingApp : public VCoreApp
{
public:
    const char* GetGameFolderName() const override { return "Log Game"; }
    bool DoLogging() const override { return logging; }
    bool logging = true;
};

// Gives every test new log and application singletons, a user folder of its own and a clock that
// stands still, so that whole lines can be compared including their time stamps.
class VLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VLog::DestroyInstance();
        VCoreApp::DestroyInstance();
        VCoreApp::SetExiting(false);
        // Frozen before the timer starts, so that stamps move only through AdvanceAndUpdate.
        // Without this the exact stamps below could not be expected, hence the fatal check.
        ASSERT_TRUE(platform::FreezeClock());
        gTimer = Timer();
        gTimer.Start();
    }
    void TearDown() override
    {
        VLog::DestroyInstance();
        VCoreApp::DestroyInstance();
        VCoreApp::SetExiting(false);
        platform::ThawClock();
        gTimer = Timer();
    }
    static void AdvanceAndUpdate(double seconds)
    {
        // The product is cut to whole clock ticks. Moving the clock is not enough: the timer must
        // be updated before a stamp shows the new time.
        platform::AdvanceClock(static_cast<int64_t>(seconds * platform::kClockTicksPerSecond));
        gTimer.Update();
    }
    std::string LogPath() const { return user.Path("My Games/VOST Core/Logs/Log.txt"); }
    std::string LogContent() const
    {
        // Binary mode keeps the "\r\n" line ends as they are on disk.
        std::ifstream in(LogPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    foundationtest::UserFolder user;
};

TEST_F(VLogTest, CreatingTheLogMakesItsFolder)
{
    ASSERT_NE(VLog::GetInstance(), nullptr);
    EXPECT_TRUE(fs::is_directory(user.Path("My Games/VOST Core/Logs")));
}

TEST_F(VLogTest, FirstLineTruncatesLaterLinesAppend)
{
    fs::create_directories(user.Path("My Games/VOST Core/Logs"));
    std::ofstream(LogPath(), std::ios::binary) << "previous run\r\n";
    VLog* log = VLog::GetInstance();
    AdvanceAndUpdate(5.25);
    EXPECT_TRUE(log->Write("first"));
    // Percent signs must come out unchanged, so the text may not be used as a format string.
    EXPECT_TRUE(log->Write("second 100%s %d"));
    EXPECT_EQ(LogContent(), "00005.2500: first\r\n00005.2500: second 100%s %d\r\n");

    AdvanceAndUpdate(10000.0);
    EXPECT_TRUE(log->Write("late"));
    EXPECT_NE(LogContent().find("10005.2500: late\r\n"), std::string::npos);

    // A new log (after teardown) starts a new run.
    VLog::DestroyInstance();
    // Only the file starts anew. The timer was not touched, so the stamp continues at 5.25 + 10000
    // = 10005.25.
    EXPECT_TRUE(VLog::GetInstance()->Write("again"));
    EXPECT_EQ(LogContent(), "10005.2500: again\r\n");
}

TEST_F(VLogTest, ImageCodeWithZeroBytesIsWrittenWhole)
{
    // The 13-byte image code runs from index 1 to 13, with 'b' after it at index 14. A plain
    // search for the closing zero would stop at index 3 and lose the rest.
    const char text[] = {'a', 0x7F, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 'b', 0};
    ASSERT_TRUE(VLog::GetInstance()->Write(text));
    EXPECT_EQ(LogContent(), std::string("00000.0000: ") + std::string(text, 15) + "\r\n");
}

TEST_F(VLogTest, UnwritableLineIsReportedAndLaterLinesAppend)
{
    // A folder where the file should be: the line cannot be written.
    fs::create_directories(LogPath());
    VLog* log = VLog::GetInstance();
    EXPECT_FALSE(log->Write("lost"));
    fs::remove(LogPath());
    // The failed line has already used up the truncation of a new run, so what stands in the file
    // by now must be kept.
    std::ofstream(LogPath(), std::ios::binary) << "kept\r\n";
    EXPECT_TRUE(log->Write("next"));
    EXPECT_EQ(LogContent(), "kept\r\n00000.0000: next\r\n");
}

TEST_F(VLogTest, FolderRemovedWhileRunningIsMadeAgainForTheNextLine)
{
    VLog* log = VLog::GetInstance();
    ASSERT_TRUE(log->Write("first"));
    fs::remove_all(user.Path("My Games/VOST Core"));
    EXPECT_TRUE(log->Write("second"));
    // The first line went away with the folder, so the file holds the second one alone.
    EXPECT_EQ(LogContent(), "00000.0000: second\r\n");
}

TEST_F(VLogTest, DebugOutSendsTheSameLineAndNoFile)
{
    AdvanceAndUpdate(12.3456);
    platform::StartDebugCapture();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(VLog::GetInstance()->DebugOut("50% done %n"));
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string debug = platform::StopDebugCapture();
    // Once on the terminal: standard error, nothing on standard output.
    EXPECT_EQ(err, "00012.3456: 50% done %n\r\n");
    EXPECT_EQ(out, "");
    EXPECT_EQ(debug, err);
    EXPECT_FALSE(fs::exists(LogPath()));
}

TEST_F(VLogTest, LogFollowsDoLogging)
{
    // The bare application object does not log.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(VLog::ShouldLog());
    EXPECT_FALSE(VLog::Log("quiet"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(fs::exists(LogPath()));
    // Removes the bare application before the logging one is stored in its place.
    VCoreApp::DestroyInstance();

    auto* app = new LoggingApp();
    VCoreApp::SetStored(app);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(VLog::Log("loud"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "00000.0000: loud\r\n");
    app->logging = false;
    EXPECT_FALSE(VLog::Log("muted"));
    std::ifstream in(user.Path("My Games/Log Game/Logs/Log.txt"), std::ios::binary);
    // Still just one line, which shows that the muted text did not reach the file.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "00000.0000: loud\r\n");
}

TEST_F(VLogTest, OutsideTextIsWrittenToItsSize)
{
    // A last byte 0x7F would start a 13-byte image code past the text's end.
    VCoreApp::SetStored(new LoggingApp());
    // Exactly three bytes without a closing zero: looking for a terminator or an image payload
    // would read beyond the allocation.
    const std::unique_ptr<char[]> exact(new char[3]{'a', 'b', '\x7F'});
    const VString name = VString::FromOutside("name\x7F", 5);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(VLog::Log(name));
    EXPECT_TRUE(VLog::Log(std::string("str\x7F")));
    EXPECT_TRUE(VLog::Log(exact.get(), 3));
    testing::internal::GetCapturedStdout();
    std::ifstream in(user.Path("My Games/Log Game/Logs/Log.txt"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "00000.0000: name\x7F\r\n00000.0000: str\x7F\r\n00000.0000: ab\x7F\r\n");
}

TEST_F(VLogTest, NoNewLogWhileExiting)
{
    VCoreApp::SetExiting(true);
    // SetUp destroyed the previous log, so this call would have to create one, which it must
    // refuse while exiting. TearDown clears the flag again.
    EXPECT_EQ(VLog::GetInstance(), nullptr);
    EXPECT_FALSE(VLog::Log("late"));
}

} // namespace
