// Shutdown: the files it writes, the wait for the threads and the teardown order.
#include "ShellTestSupport.h"

#include "audio/VAudioMgr.h"
#include "foundation/HashedStringTable.h"
#include "foundation/TempStringPool.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VDataTreeCache.h"
#include "foundation/VHandleRegistry.h"
#include "foundation/VLog.h"
#include "foundation/VSaveMgr.h"
#include "foundation/VStreamMgr.h"
#include "foundation/VThreadTagger.h"
#include "foundation/VTickMgr.h"
#include "input/VInputActionMgr.h"
#include "menus/VMenuMgr.h"
#include "physics/VCollisionWorld.h"
#include "platform/Clock.h"
#include "platform/Signals.h"
#include "platform/System.h"
#include "platform/Thread.h"
#include "platform/Window.h"
#include "platform/null/NullSystem.h"
#include "renderer/VNesPalette.h"
#include "renderer/VRenderer.h"
#include "shell/VLocMgr.h"
#include "shell/VSequenceMgr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using shelltest::ShellEnvironment;

// Binary mode keeps "\r\n" and zero bytes as they are on disk, which the checks on the history and
// the bindings rely on. A missing file gives an empty string, so the caller's own check fails and
// no error is raised here.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ShutdownTest : public ::testing::Test
{
protected:
    // Runs after env has been built, so boxes recorded while the environment came up are dropped
    // as well. One test below counts the boxes and needs this clean start.
    void SetUp() override
    {
        if (platform::NullSystem* boxes = platform::NullSystem::GetNull())
        {
            boxes->Reset();
        }
    }
    // The flag is static and would carry over into the next test. TearDown also runs after a
    // failed ASSERT, so the reset does not depend on how the test body ended.
    void TearDown() override { VBaseGame::SetProcessEndsAfterTeardown(false); }

    // Builds the path under the temporary user folder only; the file exists once a run has shut
    // down and written it.
    std::string ConfigFile(const char* name) const
    {
        return env.userFolder.Path(std::string("My Games/VOST Base Game/Config/") + name);
    }

    ShellEnvironment env;
    // Bound to the object env holds, so env has to be declared first. A test that replaced
    // env.game could not use this reference afterwards.
    shelltest::CountingGame& game = *env.game;
};

TEST_F(ShutdownTest, ExitingHidesTheWindow)
{
    // The window is made by hand because this test calls Exiting directly, without a run. Exiting
    // hides the window but leaves it in place, so GetWindow can still be followed below.
    game.SetWindow(platform::CreateWindow(platform::WindowDesc{}));
    game.GetWindow()->Show();
    game.Exiting();
    EXPECT_FALSE(game.GetWindow()->IsVisible());
    EXPECT_FALSE(game.IsWindowShown());
}

TEST_F(ShutdownTest, TeardownRunsInItsOrderAndASecondRunDestroysNothing)
{
    // The position in this list is the contract. The log is the 17th of 23 steps, for example, so
    // the six after it have to manage without it.
    const std::vector<std::string> expected = {"save manager",
                                               "data-tree cache",
                                               "NES palette",
                                               "menu manager",
                                               "collision world",
                                               "glyph-set registry",
                                               "handle registry",
                                               "renderer",
                                               "audio manager",
                                               "input recorder",
                                               "tick manager",
                                               "input action manager",
                                               "input handler",
                                               "device translations",
                                               "stream manager",
                                               "sequence manager",
                                               "log",
                                               "localisation manager",
                                               "global list",
                                               "configuration variables",
                                               "thread registry",
                                               "temporary strings",
                                               "hashed strings"};
    // Has to stop the test on a mismatch: the loop below indexes expected by the step count, and a
    // longer teardown would read past its end.
    ASSERT_EQ(VBaseGame::GetTeardownStepCount(), static_cast<int32_t>(expected.size()));
    for (int32_t i = 0; i < VBaseGame::GetTeardownStepCount(); ++i)
    {
        EXPECT_EQ(VBaseGame::GetTeardownStepName(i), expected[i]) << i;
    }
    // An index outside the list answers null, so a caller can probe without checking the range
    // first.
    EXPECT_EQ(VBaseGame::GetTeardownStepName(-1), nullptr);

    // The services have to exist before the exiting flag is set, because from then on the
    // accessors no longer create them and the teardown would have nothing to destroy.
    VSaveMgr::GetInstance();
    ASSERT_NE(VNesPalette::GetInstance(), nullptr);
    VMenuMgr::GetInstance();
    VCollisionWorld::GetInstance();
    VHandleRegistry::GetInstance();
    VRenderer::GetInstance();
    VAudioMgr::GetInstance();
    VTickMgr::GetInstance();
    VThreadTagger::GetInstance();
    VCoreApp::SetExiting(true);
    VBaseGame::EngineTeardown(true);
    EXPECT_EQ(VNesPalette::GetExisting(), nullptr);
    EXPECT_EQ(VMenuMgr::GetExisting(), nullptr);
    EXPECT_EQ(VCollisionWorld::GetExisting(), nullptr);
    EXPECT_EQ(VHandleRegistry::GetExisting(), nullptr);
    EXPECT_TRUE(VCoreApp::IsHandleRegistryGone());
    EXPECT_EQ(VRenderer::GetExisting(), nullptr);
    EXPECT_EQ(VAudioMgr::GetExisting(), nullptr);
    EXPECT_EQ(VTickMgr::GetExisting(), nullptr);
    EXPECT_EQ(VThreadTagger::GetExisting(), nullptr);
    // Exiting: the accessors create nothing, and a second run finds nothing to destroy.
    EXPECT_EQ(VSaveMgr::GetInstance(), nullptr);
    VBaseGame::EngineTeardown(true);
    // The teardown raised this static flag, as checked above. It is lowered again so that later
    // tests in the same process do not take the registry for gone.
    VCoreApp::SetHandleRegistryGone(false);
}

// The names go last: nothing of the teardown may intern once the table is
// gone (it would build a new table that nothing frees). The child process
// owns the table it destroys.
TEST_F(ShutdownTest, TeardownInternsNothingAfterTheNamesAreGone)
{
    // The statement runs in a child process, so its result has to travel in the exit code. After
    // the teardown GetInstance builds a fresh table: with "NULL" alone it counts 1 and the child
    // leaves with 0, while one late name would make it 2 and the code 1. std::_Exit ends the child
    // without running static destructors, which could otherwise touch what the teardown has
    // destroyed.
    EXPECT_EXIT(
        {
            VBaseGame::SetProcessEndsAfterTeardown(true);
            VSaveMgr::GetInstance();
            VLocMgr::GetInstance();
            VConfigVarMgr::GetInstance()->RegisterBool(HashedString::None(), HashedString::FromText("Probe"),
                                                       true);
            VThreadTagger::GetInstance();
            VCoreApp::SetExiting(true);
            VBaseGame::EngineTeardown(true);
            // A new table holds only "NULL" unless something interned after the old one went.
            const int32_t strings = HashedStringTable::GetInstance()->GetStats().strings;
            std::_Exit(strings == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ShutdownTest, ShutdownWritesSettingsBindingsAndHistory)
{
    // Set before the run, whose start-up loads the console memory. Loading changes only the slots
    // the file names, so these lines are still there at shutdown.
    game.GetConsole().SetHistoryLine(0, VString("give sword"));
    // Slot 1 stays empty. The file is written without gaps, so the text of slot 2 comes out as
    // MemoryLine01.
    game.GetConsole().SetHistoryLine(2, VString("room 4"));
    game.quitAfterFrames = 2;
    game.Run("");

    EXPECT_TRUE(std::filesystem::exists(ConfigFile("Config.ini")));
    const std::string bindings = ReadText(ConfigFile("ControlBindings.bnd"));
    // Header, no device translations, the engine's five groups from "General".
    const std::string header("xbnd\x05\x00\x00\x00vost\x00\x00\x00\x00\x05\x00\x00\x00\x08\x00\x00\x00General", 31);
    // The header is built with its length, 31, because it contains zero bytes and a plain C string
    // would end at the first of them. The parts add up as 4 + 4 + 4 + 4 + 4 + 4 + 7 bytes. A file
    // that is too short makes substr return less, so the comparison fails without throwing.
    EXPECT_EQ(bindings.substr(0, header.size()), header);
    const std::string history = ReadText(ConfigFile("ConsoleMemory.txt"));
    EXPECT_NE(history.find("MemoryLine00: give sword\r\n"), std::string::npos) << history;
    EXPECT_NE(history.find("MemoryLine01: room 4\r\n"), std::string::npos) << history;
    // A MemoryLine02 would mean that slot 2 had kept its number or that the empty slot had been
    // written too.
    EXPECT_EQ(history.find("MemoryLine02"), std::string::npos) << history;
}

TEST_F(ShutdownTest, HistoryReadsBackIntoItsSlots)
{
    const std::string path = env.userFolder.Path("ConsoleMemory.txt");
    {
        // The inner block closes the stream before LoadHistory opens the file; until then the text
        // may still sit in the stream's buffer.
        std::ofstream out(path, std::ios::binary);
        out << "MemoryLine00: first\r\nMemoryLine03: fourth\r\nMemoryLine24: beyond\r\n";
    }
    VConsole console;
    // The file has no MemoryLine01, so this text shows that loading leaves unnamed slots alone
    // instead of clearing them first.
    console.SetHistoryLine(1, VString("kept"));
    console.LoadHistory(env.userFolder.Engine("ConsoleMemory.txt").c_str());
    EXPECT_STREQ(console.GetHistoryLine(0).GetText(), "first");
    EXPECT_STREQ(console.GetHistoryLine(1).GetText(), "kept");
    EXPECT_STREQ(console.GetHistoryLine(3).GetText(), "fourth");
    // A line is cut to the slot size less one byte for the terminator. The 100 characters are
    // there to exceed that limit.
    console.SetHistoryLine(5, VString(std::string(100, 'x').c_str()));
    EXPECT_EQ(console.GetHistoryLine(5).GetLength(), VConsole::kHistoryBytes - 1);
}

// No music thread was started (no audio device): the stop must not wait.
TEST_F(ShutdownTest, StoppingAMusicThreadThatNeverStartedReturns)
{
    VAudioMgr* audio = VAudioMgr::GetInstance();
    ASSERT_NE(audio, nullptr);
    // The precondition of the test: with a running thread, the stop below would take the path that
    // waits.
    ASSERT_FALSE(audio->musicThreadRunning);
    audio->StopMusicThread();
    EXPECT_FALSE(audio->musicThreadRunning);
    // A whole run follows, to show that the early stop does not block the start-up or the shutdown
    // that come after it.
    game.quitAfterFrames = 1;
    game.Run("");
    EXPECT_EQ(game.shutdowns, 1);
}

// A thread that outlives the wait keeps the services it uses: the box is
// shown once, the teardown goes on, and the thread finishes safely.
TEST_F(ShutdownTest, AbandonedWaitKeepsTheSharedServicesForTheThread)
{
    VBaseGame::SetProcessEndsAfterTeardown(true);
    // The thread function has no captures, so that it converts to a plain function pointer, and
    // can therefore reach only static objects. They are atomic because two threads use them.
    static std::atomic<bool> release{false};
    static std::atomic<bool> finished{false};
    // Statics keep their values when the test is repeated in one process, and a leftover true
    // would let the thread finish at once.
    release = false;
    finished = false;
    VThreadTagger* threads = VThreadTagger::GetInstance();
    ASSERT_NE(threads, nullptr);
    const VThreadHandle handle = threads->CreateThread(
        "Stuck Thread",
        [](void*) -> uint32_t
        {
            while (!release.load())
            {
                platform::SleepMilliseconds(1);
            }
            // Everything a late thread may touch after the teardown.
            HashedString::FromText("a name interned after the teardown");
            FormatTemp("%d", 7);
            VLog::Log("late line");
            // Set last, so a true value proves that the three calls above it have returned.
            finished = true;
            return 0;
        },
        nullptr);
    ASSERT_TRUE(handle.IsValid());

    game.quitAfterFrames = 1;
    // The stuck thread makes the shutdown wait run to its limit, so the limit is kept short. It
    // has to be registered before Run, which does the waiting at its end.
    VConfigVarMgr::GetInstance()->RegisterFloat(HashedString::None(),
                                                HashedString::FromText("DeadlockCheckTime"), 0.05f);
    platform::ThawClock(); // the wait measures real time
    game.Run("");

    platform::NullSystem* system = platform::NullSystem::GetNull();
    ASSERT_NE(system, nullptr);
    // Without the package the asset loaders show their own boxes; the wait's
    // box is the one captioned with the game's title.
    auto boxes = system->GetMessageBoxes();
    // boxes is a copy, so the filter leaves the system's own record as it was.
    std::erase_if(boxes, [&](const auto& box) { return box.caption != game.GetWindowTitle(); });
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with position 0 can match only at the start, which makes this a test for the prefix.
    EXPECT_EQ(boxes[0].text.rfind("Possible deadlock waiting for threads to shut down.", 0), 0u);
    EXPECT_NE(boxes[0].text.find("Stuck Thread"), std::string::npos);
    // The other services are gone; the shared ones are still there.
    EXPECT_EQ(VRenderer::GetExisting(), nullptr);
    EXPECT_NE(VThreadTagger::GetExisting(), nullptr);
    EXPECT_NE(VLog::GetInstance(), nullptr);

    // Released only after the checks above, so the thread's late calls really happen after the
    // teardown.
    release = true;
    // The thread has to be gone before the two services are destroyed below, since it uses the log
    // until just before it ends.
    ASSERT_TRUE(VThreadTagger::GetExisting()->WaitForThreadCount(1, 10.0f));
    EXPECT_TRUE(finished.load());
    // The abandoned teardown left these two alive for the thread, so the test destroys them itself
    // once the thread has finished.
    VThreadTagger::DestroyInstance();
    VLog::DestroyInstance();
}
} // namespace

namespace
{
// Asks the player a question on its second frame.
class AskingGame : public shelltest::CountingGame
{
public:
    // The base call comes first because it moves the updates count on. The question is asked once,
    // when the count reaches 2.
    void Update() override
    {
        CountingGame::Update();
        if (updates == 2)
        {
            // Held from here, so that only this box waits for the signal.
            platform::NullSystem::GetNull()->HoldMessageBoxes(true);
            // Blocks this frame until another thread's signal closes the box, so the run is caught
            // in the middle of an update.
            answer = platform::System::Get().ShowMessageBox("Question", "Go on?", platform::MessageIcon::Warning,
                                                            platform::MessageButtons::YesNoCancel);
            // Set after the call, so a true value shows that the box returned and the frame went
            // on.
            asked = true;
        }
    }
    bool asked = false;
    // Starts as Yes, so the Cancel checked later can only have come from the box.
    platform::MessageAnswer answer = platform::MessageAnswer::Yes;
};
} // namespace

TEST(QuitSignalTest, ATerminationSignalDuringABoxClosesItAsCancelAndTheRunEndsInOrder)
{
    platform::NullSystem* system = platform::NullSystem::GetNull();
    ASSERT_NE(system, nullptr);
    system->Reset();
    // The signal state belongs to the process. One left from an earlier test would end this run
    // before the question is asked.
    platform::ClearQuitSignal();
    // Required before the raise below: without a handler, SIGTERM's default action would end the
    // whole test process.
    ASSERT_TRUE(platform::InstallQuitSignalHandlers());
    // Declared outside the block because it is checked after the environment, its game and the
    // signalling thread have gone.
    std::string history;
    {
        ShellEnvironment env;
        auto* game = new AskingGame();
        // The new game is stored before the old one is deleted, so the stored pointer does not
        // refer to a deleted object in between.
        VCoreApp::SetStored(game);
        delete env.game;
        env.game = game;
        game->GetConsole().SetHistoryLine(0, VString("give sword"));
        std::atomic<bool> signalled{false};
        std::thread signaller(
            [&]
            {
                // Polls for at least 20 seconds (20000 passes of 1 ms) and then goes on
                // regardless. If no box appears, the signal is still raised, so the run ends and
                // the check on signalled reports the failure instead of the test hanging.
                for (int i = 0; i < 20000 && !system->IsHoldingBox(); ++i)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                // Read before the raise, because the signal closes the box.
                signalled = system->IsHoldingBox();
                std::raise(SIGTERM);
            });
        game->Run("");
        // The thread uses game-side locals by reference, so it has to end before they leave scope
        // and before signalled is checked.
        signaller.join();
        EXPECT_TRUE(signalled.load());
        EXPECT_TRUE(game->asked);
        EXPECT_EQ(game->answer, platform::MessageAnswer::Cancel);
        EXPECT_EQ(game->exitings, 1);
        EXPECT_EQ(game->shutdowns, 1);
        // The box opens in update 2, so at most one further update is accepted after the signal.
        EXPECT_LE(game->updates, 3) << "the run went on after the signal";
        history = ReadText(env.userFolder.Path("My Games/VOST Base Game/Config/ConsoleMemory.txt"));
    }
    // Holding is a setting of the shared system; left on, the next box of a later test would wait
    // for a signal too.
    system->HoldMessageBoxes(false);
    platform::ClearQuitSignal();
    EXPECT_NE(history.find("MemoryLine00: give sword"), std::string::npos) << "shutdown wrote no history";
}
