/*
 * Checks the desktop services on two implementations: the null system, which records requests and
 * plays back scripted answers, and the POSIX system, which starts real programs. The NullDesktop
 * tests call through System::Get() and read the records through the fixture's NullSystem pointer,
 * so both must lead to the same object. The PosixDesktop tests build their own PosixSystem, and
 * those that show a box or use the clipboard hide the display variables first. The last test pins
 * the default answers that both implementations are expected to give.
 */
#include "platform/System.h"
#include "platform/Files.h"
#include "platform/null/NullSystem.h"
#include "platform/posix/PosixSystem.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

// The null system is reached through a static call and outlives a single test, so it is reset
// before each one. Otherwise queued answers and recorded calls would leak from test to test.
class NullDesktop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        system = platform::NullSystem::GetNull();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the
        // pointer without checking it again.
        ASSERT_NE(system, nullptr);
        system->Reset();
    }
    platform::NullSystem* system = nullptr;
};

TEST_F(NullDesktop, MessageBoxesRecordTextAndScriptedAnswers)
{
    platform::System& desktop = platform::System::Get();
    // One queued answer serves one box: the first call takes Cancel, and the second finds the
    // queue empty.
    system->QueueAnswer(MessageAnswer::Cancel);
    EXPECT_EQ(desktop.ShowMessageBox("Error", "File version mismatch.", MessageIcon::Error,
                                     MessageButtons::OkCancel),
              MessageAnswer::Cancel);
    // Nothing queued: the first button answers.
    EXPECT_EQ(
        desktop.ShowMessageBox("Warning", "Map dimensions", MessageIcon::Warning, MessageButtons::YesNo),
        MessageAnswer::Yes);
    // Boxes are kept in call order, together with the answer each one got, whether it was queued
    // or the default.
    auto boxes = system->GetMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, "File version mismatch.");
    EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
    EXPECT_EQ(boxes[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(boxes[0].answer, MessageAnswer::Cancel);
    EXPECT_EQ(boxes[1].answer, MessageAnswer::Yes);
}

TEST_F(NullDesktop, ClipboardUrlsAndProgramsAreRecordedNotRun)
{
    platform::System& desktop = platform::System::Get();
    EXPECT_EQ(desktop.GetClipboardText(), "");
    // The last two bytes are one UTF-8 character, so the text must come back byte for byte.
    EXPECT_TRUE(desktop.SetClipboardText("ABCDE-FGHIJ \xc3\xa4"));
    EXPECT_EQ(desktop.GetClipboardText(), "ABCDE-FGHIJ \xc3\xa4");

    EXPECT_TRUE(desktop.OpenUrl("http://example.invalid/page"));
    EXPECT_EQ(system->GetOpenedUrls(), std::vector<std::string>{"http://example.invalid/page"});

    platform::ProcessId id = 0;
    // The path does not exist, so success here shows that the null system launches nothing. It
    // still hands out a nonzero id.
    EXPECT_TRUE(desktop.StartProgram("/no/such/Tolvent", {"-a", "b c"}, &id));
    EXPECT_NE(id, 0);
    system->SetStartProgramResult(false);
    // The 7 is a marker: a refused start must leave the caller's id as it was.
    platform::ProcessId untouched = 7;
    EXPECT_FALSE(desktop.StartProgram("/bin/true", {}, &untouched));
    EXPECT_EQ(untouched, 7);
    auto programs = system->GetStartedPrograms();
    ASSERT_EQ(programs.size(), 2u);
    EXPECT_EQ(programs[0].path, "/no/such/Tolvent");
    EXPECT_EQ(programs[0].arguments, (std::vector<std::string>{"-a", "b c"}));
    EXPECT_EQ(programs[0].id, id);
    // The refused start is recorded too, with id 0 in place of a process id.
    EXPECT_EQ(programs[1].id, 0);
}

TEST_F(NullDesktop, ScriptedProcessesEndWhenWaitedFor)
{
    platform::System& desktop = platform::System::Get();
    system->SetProcesses({{10, "Tolvent"}, {11, "bash"}});
    ASSERT_EQ(desktop.ListProcesses().size(), 2u);
    // Waiting is what ends a scripted process: 10 leaves the list, 11 stays, and the wait itself
    // is recorded.
    EXPECT_TRUE(desktop.WaitForProcessExit(10, -1));
    auto left = desktop.ListProcesses();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].name, "bash");
    EXPECT_EQ(system->GetWaitedProcesses(), std::vector<platform::ProcessId>{10});
}

// Hides any display for one test so the desktop services stay headless.
class NoDisplay
{
public:
    NoDisplay()
    {
        Save("DISPLAY", mDisplay);
        Save("WAYLAND_DISPLAY", mWayland);
    }
    ~NoDisplay()
    {
        Restore("DISPLAY", mDisplay);
        Restore("WAYLAND_DISPLAY", mWayland);
    }

private:
    static void Save(const char* name, std::string& into)
    {
        // The value is copied before unsetenv, which may invalidate the pointer getenv returned. A
        // null result is stored as an empty string, since std::string cannot be built from null.
        const char* value = std::getenv(name);
        into = value != nullptr ? value : "";
        unsetenv(name);
    }
    static void Restore(const char* name, const std::string& value)
    {
        // An empty string stands for a variable that was not set, so nothing is put back for it.
        if (!value.empty())
        {
            setenv(name, value.c_str(), 1);
        }
    }
    std::string mDisplay;
    std::string mWayland;
};

TEST(PosixDesktop, MessageBoxWithoutDisplayWritesTextAndGivesDefault)
{
    // Declared before the system object and so destroyed after it: the display variables return
    // once the desktop is gone.
    NoDisplay headless;
    platform::PosixSystem desktop;
    testing::internal::CaptureStderr();
    // The trailing percent sign would be lost or misread if the text were ever used as a printf
    // format.
    MessageAnswer answer = desktop.ShowMessageBox("Dev Error", "Texture atlas out of space. 100%",
                                                  MessageIcon::Error, MessageButtons::OkCancel);
    std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, MessageAnswer::Ok);
    EXPECT_NE(written.find("Dev Error"), std::string::npos);
    EXPECT_NE(written.find("Texture atlas out of space. 100%"), std::string::npos);
    EXPECT_EQ(desktop.ShowMessageBox("Q", "?", MessageIcon::None, MessageButtons::YesNoCancel),
              MessageAnswer::Yes);
}

TEST(PosixDesktop, ClipboardWithoutDisplayKeepsTextInProcess)
{
    NoDisplay headless;
    platform::PosixSystem desktop;
    EXPECT_TRUE(desktop.SetClipboardText("copy \xe2\x82\xac"));
    EXPECT_EQ(desktop.GetClipboardText(), "copy \xe2\x82\xac");
}

TEST(PosixDesktop, StartsProgramAndWaitsForItsEnd)
{
    platform::PosixSystem desktop;
    platform::ProcessId id = 0;
    ASSERT_TRUE(desktop.StartProgram("/bin/true", {}, &id));
    EXPECT_GT(id, 0);
    EXPECT_TRUE(desktop.WaitForProcessExit(id, 10000));
}

TEST(PosixDesktop, MissingProgramCannotBeStarted)
{
    platform::PosixSystem desktop;
    platform::ProcessId id = 0;
    EXPECT_FALSE(desktop.StartProgram("/no/such/program", {"x"}, &id));
    // A failed start leaves the id at 0, so a caller cannot mistake it for a running process.
    EXPECT_EQ(id, 0);
    EXPECT_FALSE(desktop.StartProgram("", {}, &id));
    platformtest::TempFolder temp;
    std::string plain = temp.Path("not-a-program");
    platform::WriteWholeFile(plain, "data", 4);
    EXPECT_FALSE(desktop.StartProgram(plain, {}, &id)); // not executable
}

TEST(PosixDesktop, ArgumentsReachTheProgramWithoutAShell)
{
    platformtest::TempFolder temp;
    std::string source = temp.Path("source");
    platform::WriteWholeFile(source, "x", 1);
    // A shell would expand or split this name.
    std::string target = temp.Path("a b $HOME;`false` *");
    platform::PosixSystem desktop;
    platform::ProcessId id = 0;
    // cp creates a file of exactly the name it receives. Had the target been split or expanded on
    // the way, the lookup below would not find it.
    ASSERT_TRUE(desktop.StartProgram("/bin/cp", {source, target}, &id));
    ASSERT_TRUE(desktop.WaitForProcessExit(id, 10000));
    EXPECT_TRUE(platform::FileExists(target));
}

TEST(PosixDesktop, ListsRunningProgramByBaseNameUntilItEnds)
{
    platform::PosixSystem desktop;
    platform::ProcessId id = 0;
    // Half a second keeps the program alive long enough to be listed and to be found still running
    // by the zero wait below.
    ASSERT_TRUE(desktop.StartProgram("/bin/sleep", {"0.5"}, &id));
    auto processes = desktop.ListProcesses();
    auto found = std::find_if(processes.begin(), processes.end(),
                              [id](const platform::ProcessInfo& p) { return p.id == id; });
    ASSERT_NE(found, processes.end());
    EXPECT_EQ(found->name, "sleep");
    // A timeout of 0 asks without waiting and reports false for a live process, while -1 waits
    // until the end.
    EXPECT_FALSE(desktop.WaitForProcessExit(id, 0));
    EXPECT_TRUE(desktop.WaitForProcessExit(id, -1));
    processes = desktop.ListProcesses();
    EXPECT_EQ(std::count_if(processes.begin(), processes.end(),
                            [id](const platform::ProcessInfo& p) { return p.id == id; }),
              0);
    // Id 0 counts as already ended, so even an unlimited wait returns true.
    EXPECT_TRUE(desktop.WaitForProcessExit(0, -1));
}

TEST(PosixDesktop, OpenerRefusesTextsItWouldTakeAsOptions)
{
    platform::PosixSystem desktop;
    EXPECT_FALSE(desktop.OpenUrl(""));
    EXPECT_FALSE(desktop.OpenUrl("--help"));
}

TEST(Desktop, DefaultAnswerIsTheFirstButton)
{
    EXPECT_EQ(platform::DefaultAnswer(MessageButtons::Ok), MessageAnswer::Ok);
    EXPECT_EQ(platform::DefaultAnswer(MessageButtons::OkCancel), MessageAnswer::Ok);
    EXPECT_EQ(platform::DefaultAnswer(MessageButtons::YesNo), MessageAnswer::Yes);
    EXPECT_EQ(platform::DefaultAnswer(MessageButtons::YesNoCancel), MessageAnswer::Yes);
}

} // namespace
