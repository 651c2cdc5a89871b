// Start-up: the step order in the log, a failed graphics device, the start-up queue.
#include "ShellTestSupport.h"

#include "audio/VAudioMgr.h"
#include "audio/VSoundGroup.h"
#include "entities/ComponentRegistry.h"
#include "entities/EntityHookLists.h"
#include "entities/EntitySpawning.h"
#include "entities/EntityState.h"
#include "entities/ScriptCommandWords.h"
#include "entities/ScriptConditions.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VLog.h"
#include "foundation/VSaveMgr.h"
#include "menus/VMenu.h"
#include "platform/null/NullGraphicsDevice.h"
#include "physics/VPlainEntity.h"
#include "platform/null/NullSystem.h"
#include "renderer/VRenderer.h"
#include "shell/StartupRegistrations.h"
#include "shell/VIntroSplashCinematic.h"
#include "shell/VSequence.h"
#include "shell/VSequenceMgr.h"
#include "shell/VTimedSequence.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using shelltest::ShellEnvironment;

class StartupTest : public ::testing::Test
{
protected:
    // Clears the boxes recorded so far, because a test below expects exactly one box from its run.
    void SetUp() override
    {
        if (platform::NullSystem* system = platform::NullSystem::GetNull())
        {
            system->Reset();
        }
    }

    // Meant to be called after a run has ended, when the log has had its teardown step. A missing
    // file gives an empty string, which the searches then report.
    std::string ReadLog() const
    {
        std::ifstream in(env.userFolder.Path("My Games/VOST Base Game/Logs/Log.txt"), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    ShellEnvironment env;
    // Refers to the game env was built with. Tests that delete it and put another in env.game have
    // to use their own pointer from then on.
    shelltest::CountingGame& game = *env.game;
};

// Logging stays forced through the whole run when nothing turns it off.
class LoggingGame : public shelltest::CountingGame
{
public:
    bool DoLogging() const override { return true; }
};

TEST_F(StartupTest, StepsAreLoggedInOrder)
{
    auto* logging = new LoggingGame();
    // The replacement is stored before the old game is deleted, and env.game is changed last, so
    // neither holder is left with the deleted object when the run starts.
    VCoreApp::SetStored(logging);
    delete env.game;
    env.game = logging;
    logging->quitAfterFrames = 1;
    logging->Run("");

    const std::string log = ReadLog();
    // Other lines may lie between these; only their sequence matters. The list follows one run
    // from preinit through the frames to the log's own teardown step.
    const char* order[] = {"VBaseGame::preinit",
                           "Caching primary monitor dimensions...",
                           "VBaseGame::addStreamSources",
                           "#### Show splash screen!!!",
                           "#### Load version info.",
                           "Lib config:",
                           "Loading config vars from file...",
                           "Initializing localization... (CRITICAL)",
                           "VBaseGame::AddLocLanguages",
                           "VBaseGame::AddLocStringFiles",
                           "Registering console command callbacks...",
                           "Running command line arguments (first pass)...",
                           "Get and parse screen modes...",
                           "Initializing localization... (NON-CRITICAL)",
                           "VBaseGame::init",
                           "Setting up windows...",
                           "VBaseGame::setupWindowClass",
                           "VBaseGame::setupWindow",
                           "VBaseGame::initSubSystems",
                           " -- Init input",
                           " -- Init renderer",
                           "Presenting a blank scene",
                           " -- Init audio",
                           "Load console memory...",
                           "VBaseGame::CreateRenderPasses",
                           "VBaseGame::CreateSoundGroups",
                           "VBaseGame::postinit",
                           "#### Initialization took ",
                           "Running command line arguments (second pass)...",
                           "VBaseGame::Shutdown",
                           "Teardown: save manager",
                           "Teardown: collision world",
                           "Teardown: handle registry",
                           "Teardown: log"};
    size_t at = 0;
    for (const char* step : order)
    {
        // The search starts at the previous match, so a line found only earlier in the log counts
        // as missing. The whole log is printed then, which shows where the order broke.
        const size_t found = log.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << log;
        at = found;
    }
    // Nothing is written once the log's own step has run.
    EXPECT_EQ(log.find("Teardown: localisation manager"), std::string::npos);
}

// Registrations are plain functions without arguments, so their counts have to be kept in globals.
int gFirstRegistrations = 0;
int gSecondRegistrations = 0;

// Counts the call and also logs it: the count proves it ran once, and the line proves where in the
// start-up it ran.
void FirstRegistration()
{
    ++gFirstRegistrations;
    VLog::Log("start-up registration: first");
}

void SecondRegistration()
{
    ++gSecondRegistrations;
    VLog::Log("start-up registration: second");
}

TEST_F(StartupTest, RegistrationsRunInsidePreinitOnceEachInTheOrderAdded)
{
    // Reset here because the globals keep their values when the test is repeated in one process.
    gFirstRegistrations = 0;
    gSecondRegistrations = 0;
    // The list may already hold entries, so the check below compares the growth and not the total.
    const size_t before = GetStartupRegistrationCount();
    AddStartupRegistration(&FirstRegistration);
    AddStartupRegistration(&SecondRegistration);
    // The same function again is ignored: three calls add two entries, and the first registration
    // runs once.
    AddStartupRegistration(&FirstRegistration);
    EXPECT_EQ(GetStartupRegistrationCount(), before + 2);

    auto* logging = new LoggingGame();
    VCoreApp::SetStored(logging);
    delete env.game;
    env.game = logging;
    logging->quitAfterFrames = 1;
    logging->Run("");
    // The next start-ups of this process add the engine's again, but not these.
    ClearStartupRegistrations();

    EXPECT_EQ(gFirstRegistrations, 1);
    EXPECT_EQ(gSecondRegistrations, 1);
    const std::string log = ReadLog();
    size_t at = 0;
    // The outer two lines belong to the engine's start-up. Finding the registrations between them
    // shows that they run after the screen modes are parsed and before the non-critical
    // localisation.
    for (const char* step : {"Get and parse screen modes...", "start-up registration: first",
                             "start-up registration: second", "Initializing localization... (NON-CRITICAL)"})
    {
        const size_t found = log.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << log;
        at = found;
    }
}

// What one start-up appended to a list.
template <typename T>
std::vector<T> Appended(const VArray<T>& list, uint32_t before)
{
    // Copies the entries from the old count to the end: with 3 before and 5 now, those at 3 and 4.
    // If nothing was added the result is empty.
    std::vector<T> out;
    for (uint32_t i = before; i < list.count; ++i)
    {
        out.push_back(list[i]);
    }
    return out;
}

TEST_F(StartupTest, StartupPutsTheEngineHandlersIntoTheListsInTheirOrder)
{
    // The lists are static and can hold entries of earlier start-ups in this process, so the
    // counts are taken before the run.
    const uint32_t objects = ObjectFactoryList::GetEntries().count;
    const uint32_t components = ComponentFactoryList::GetEntries().count;
    const uint32_t commands = CommandHandlerList::GetEntries().count;
    const uint32_t conditions = ConditionHandlerList::GetEntries().count;
    // Cleared first, so the hook found after the run must have been set by this start-up.
    VSaveMgr::SetLoadedRecordHook(nullptr);
    game.quitAfterFrames = 1;
    game.Run("");
    ASSERT_FALSE(game.IsStartupFailed());

    const std::vector<ObjectFactoryList::Factory> objectsWanted = {&CreateObjectByTypeId,
                                                                   &CreatePhysicsObjectByTypeId};
    // Comparing whole vectors catches a missing, an extra and a swapped handler alike.
    EXPECT_EQ(Appended(ObjectFactoryList::GetEntries(), objects), objectsWanted);
    const std::vector<ComponentFactoryList::Factory> componentsWanted = {&AddComponentByName};
    EXPECT_EQ(Appended(ComponentFactoryList::GetEntries(), components), componentsWanted);
    const std::vector<CommandHandlerList::Hook> commandsWanted = {&DispatchEngineCommand};
    EXPECT_EQ(Appended(CommandHandlerList::GetEntries(), commands), commandsWanted);
    const std::vector<ConditionHandlerList::Hook> conditionsWanted = {&DispatchEngineCondition};
    EXPECT_EQ(Appended(ConditionHandlerList::GetEntries(), conditions), conditionsWanted);
    EXPECT_EQ(VSaveMgr::GetLoadedRecordHook(), &HandEntityRecordToGame);
}

TEST_F(StartupTest, MissingGraphicsDeviceEndsStartupAfterTheBox)
{
    auto system = std::make_unique<platform::NullGraphicsSystem>();
    // Has to be set before the move, which leaves this pointer empty.
    system->FailCreateDevice(true);
    VRenderer::SetGraphicsSystemForInit(std::move(system));
    // Five frames would be allowed, so the zero counts below show that the failed start-up kept
    // them from running.
    game.quitAfterFrames = 5;
    game.Run("");

    EXPECT_TRUE(game.IsStartupFailed());
    EXPECT_EQ(game.beginFrames, 0);
    EXPECT_EQ(game.renders, 0);
    // The failure skips the frames but not the shutdown, which still runs once.
    EXPECT_EQ(game.shutdowns, 1);
    EXPECT_TRUE(VCoreApp::IsExiting());
    const auto boxes = platform::NullSystem::GetNull()->GetMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Direct3D Initialization Error");
    // Caption and result, the reason, the verdict, then where it failed.
    const std::string& text = boxes[0].text;
    // Checks only the prefix, leaving open which error name follows "D3DERR_".
    EXPECT_EQ(text.rfind("Direct3D Initialization Error: D3DERR_", 0), 0u) << text;
    const size_t verdict = text.find("\r\n\r\nUnable to proceed.\r\n\r\nFile: VRenderer.cpp\r\nLine: ");
    ASSERT_NE(verdict, std::string::npos) << text;
    // The text ends in "Line: " and a number, so what follows the last space is that number. The
    // assertion above makes sure this ending is there before stoi parses it.
    EXPECT_GT(std::stoi(text.substr(text.rfind(' ') + 1)), 0);
}

TEST_F(StartupTest, WorkingDeviceLetsTheFramesRun)
{
    game.quitAfterFrames = 3;
    game.Run("");
    EXPECT_FALSE(game.IsStartupFailed());
    // Each allowed frame was drawn, so the loop neither stopped early nor ran one too many.
    EXPECT_EQ(game.renders, 3);
    // Without the package only the asset loaders complain; the device never does.
    for (const auto& box : platform::NullSystem::GetNull()->GetMessageBoxes())
    {
        EXPECT_TRUE(box.caption == "Shader Compilation Error" || box.caption == "Error") << box.caption;
        EXPECT_EQ(box.text.find("Direct3D"), std::string::npos) << box.text;
    }
}

TEST_F(StartupTest, QueuedScreensSitBetweenGapsAndQuickStartZeroesThem)
{
    struct Case
    {
        bool quick;
        float screenDuration;
    };
    // With a quick start the screens' own 2.0 has to become 0, and the gaps' 0.15 as well. The
    // order and the count stay the same.
    for (const Case c : {Case{false, 2.0f}, Case{true, 0.0f}})
    {
        game.SetForcedQuickStart(c.quick);
        auto* first = new VTimedSequence();
        first->duration = 2.0f;
        auto* second = new VTimedSequence();
        second->duration = 2.0f;
        game.QueueStartupSequence(first);
        game.QueueStartupSequence(second);
        // gap, first, gap, second, gap
        ASSERT_EQ(game.GetStartupSequenceCount(), 5u);
        // Taking an entry passes its ownership to the caller, so the unique_ptrs free the screens
        // and gaps at the end of the round.
        std::unique_ptr<VSequence> taken[5];
        for (auto& entry : taken)
        {
            entry.reset(game.TakeNextStartupSequence());
            ASSERT_NE(entry, nullptr);
        }
        // An empty queue answers null. It also means that the second round starts without
        // leftovers.
        EXPECT_EQ(game.TakeNextStartupSequence(), nullptr);
        EXPECT_EQ(taken[1].get(), first);
        EXPECT_EQ(taken[3].get(), second);
        EXPECT_FLOAT_EQ(first->duration, c.screenDuration);
        for (int gap : {0, 2, 4})
        {
            const auto* timed = dynamic_cast<const VTimedSequence*>(taken[gap].get());
            ASSERT_NE(timed, nullptr);
            EXPECT_TRUE(timed->blocksInput);
            // The gaps carry the key of the splash screens, so one lookup tells whether any part
            // of the chain is active.
            EXPECT_EQ(timed->nameId, VIntroSplashCinematic::GetKey());
            EXPECT_FLOAT_EQ(timed->duration, c.quick ? 0.0f : 0.15f);
        }
    }
}

// Kept outside the game and its screens, so the counts can still be read after the chain has
// deleted a finished screen.
struct ChainRecord
{
    int32_t screenBegins = 0;
    int32_t screenEnds = 0;
    int32_t titleMenus = 0;
    int32_t worldsShown = 0;
};

class ProbeScreen : public VIntroSplashCinematic
{
public:
    // One second is long enough for the test to see the chain before, during and after the screen.
    explicit ProbeScreen(ChainRecord& record) : mRecord(record) { duration = 1.0f; }
    void Begin() override
    {
        ++mRecord.screenBegins;
        VIntroSplashCinematic::Begin();
    }
    // Counts first and then passes the call on, since the base class has to carry out the normal
    // end of the screen.
    void End(bool interrupted) override
    {
        ++mRecord.screenEnds;
        VIntroSplashCinematic::End(interrupted);
    }

private:
    ChainRecord& mRecord;
};

// Queues one screen of its own, as a game does, and counts how the chain ends.
class ChainGame : public shelltest::CountingGame
{
public:
    explicit ChainGame(ChainRecord& record) : mRecord(record) {}
    void QueueStartupSequences() override { QueueStartupSequence(new ProbeScreen(mRecord)); }
    VMenu* CreateTitleMenu() override
    {
        ++mRecord.titleMenus;
        return new VMenu();
    }
    bool ShowWorld() override
    {
        ++mRecord.worldsShown;
        // Goes on to the engine's own version, so the quick case runs the real path and is not
        // merely counted.
        return VBaseGame::ShowWorld();
    }

private:
    ChainRecord& mRecord;
};

TEST_F(StartupTest, StartupChainRunsGapScreenGapThenTheTitleOrTheWorld)
{
    struct Case
    {
        bool forcedQuick;
        int32_t titleMenus;
        int32_t worldsShown;
    };
    // The normal start ends in one title menu and no world; the quick start opens the world and no
    // menu.
    for (const Case c : {Case{false, 1, 0}, Case{true, 0, 1}})
    {
        ChainRecord record;
        auto* chain = new ChainGame(record);
        VCoreApp::SetStored(chain);
        delete env.game;
        env.game = chain;
        // Set before preinit, so the whole start-up sees the mode.
        chain->SetForcedQuickStart(c.forcedQuick);
        chain->quitAfterFrames = 0;
        // The steps are called directly instead of through Run, so that the test can look at the
        // chain between frames.
        chain->preinit();
        chain->init();
        chain->postinit();
        VSequenceMgr* sequences = VSequenceMgr::GetInstance();
        if (!c.forcedQuick)
        {
            // The first gap runs under the shared key and holds the input.
            const VSequence* gap = sequences->Find(VIntroSplashCinematic::GetKey());
            ASSERT_NE(gap, nullptr);
            EXPECT_TRUE(gap->blocksInput);
            EXPECT_EQ(record.screenBegins, 0);
            // Past the start-up throttle, then the gap, the screen and the last gap.
            for (int frame = 0; frame < 600 && record.screenEnds == 0; ++frame)
            {
                // One pass is a sixtieth of a second and one fixed step. The limit of 600 passes
                // is ten seconds, against about 1.15 for the gap and the screen, which leaves room
                // for the throttle and stops a stuck chain.
                shelltest::Frame(*chain, 1.0 / 60.0);
                chain->FixedTick();
            }
            EXPECT_EQ(record.screenBegins, 1);
            // The screen has just ended and the last gap is still to run, so a menu here would
            // have come too early.
            EXPECT_EQ(record.titleMenus, 0);
            // One more second covers the last gap of 0.15, which takes about nine of these frames.
            for (int frame = 0; frame < 60; ++frame)
            {
                shelltest::Frame(*chain, 1.0 / 60.0);
                chain->FixedTick();
            }
        }
        // In the quick case no frame has been run, so the whole chain has to be finished by the
        // time postinit returns. The screen still begins and ends once there.
        EXPECT_EQ(record.screenBegins, 1) << "quick " << c.forcedQuick;
        EXPECT_EQ(record.screenEnds, 1);
        EXPECT_EQ(record.titleMenus, c.titleMenus);
        EXPECT_EQ(record.worldsShown, c.worldsShown);
        EXPECT_FALSE(sequences->Contains(VIntroSplashCinematic::GetKey()));
        EXPECT_EQ(chain->GetStartupSequenceCount(), 0u);
        // Run would normally make these two calls. The exiting flag is lowered afterwards because
        // it is static and would upset the next round's start-up.
        chain->Exiting();
        chain->Shutdown();
        VCoreApp::SetExiting(false);
    }
}
TEST_F(StartupTest, ExitDuringTheChainOpensNoTitleMenu)
{
    ChainRecord record;
    auto* chain = new ChainGame(record);
    VCoreApp::SetStored(chain);
    delete env.game;
    env.game = chain;
    chain->QueueStartupSequence(new ProbeScreen(record));
    // The first entry taken is the gap before the screen, which is why the screen has not begun
    // when the game exits.
    VSequenceMgr::GetInstance()->Add(chain->TakeNextStartupSequence(), HashedString::None(), -1);
    ASSERT_TRUE(VSequenceMgr::GetInstance()->Contains(VIntroSplashCinematic::GetKey()));
    // Ending a gap normally leads on to the next screen and finally to the menu or the world.
    // During an exit that has to stop, so the three counts stay at 0.
    chain->Exiting();
    EXPECT_EQ(record.screenBegins, 0);
    EXPECT_EQ(record.titleMenus, 0);
    EXPECT_EQ(record.worldsShown, 0);
}
} // namespace

// What start-up leaves in the audio manager, seen from the first frame.
class AudioCheckGame : public shelltest::CountingGame
{
public:
    // Reads the values while the game is running, because the shutdown at the end of Run stops the
    // music thread and destroys the audio manager. The first frame that finds the manager fills
    // the fields, and later frames leave them alone.
    void Render() override
    {
        CountingGame::Render();
        VAudioMgr* audio = VAudioMgr::GetExisting();
        if (seen || audio == nullptr)
        {
            return;
        }
        seen = true;
        device = audio->GetDevice() != nullptr;
        thread = audio->musicThreadRunning;
        master = audio->GetMasterVolume();
        const VSoundGroup* sfxGroup = audio->FindGroup(GetSfxGroupId());
        const VSoundGroup* bgmGroup = audio->FindGroup(GetBgmGroupId());
        // A missing group gives -1, which keeps it apart from a group whose volume is 0.
        sfx = sfxGroup != nullptr ? sfxGroup->volume : -1.0f;
        bgm = bgmGroup != nullptr ? bgmGroup->volume : -1.0f;
        streamLength = audio->GetStreamLength();
    }
    bool seen = false;
    bool device = false;
    bool thread = false;
    float master = -1.0f;
    float sfx = -1.0f;
    float bgm = -1.0f;
    float streamLength = -1.0f;
};

TEST_F(StartupTest, AudioComesUpWithTheSettingsAndBothGroups)
{
    auto* checking = new AudioCheckGame();
    VCoreApp::SetStored(checking);
    delete env.game;
    env.game = checking;
    checking->quitAfterFrames = 2;
    checking->Run("");
    // Without this, the fields would still hold their starting values and the checks below would
    // mislead.
    ASSERT_TRUE(checking->seen);
    EXPECT_TRUE(checking->device);
    EXPECT_TRUE(checking->thread);
    EXPECT_FLOAT_EQ(checking->master, 0.7f);
    EXPECT_FLOAT_EQ(checking->sfx, 0.7f);
    EXPECT_FLOAT_EQ(checking->bgm, 0.3f);
    EXPECT_FLOAT_EQ(checking->streamLength, 0.5f);
    // Looked up again after the run. No manager and a manager whose thread has stopped are both
    // accepted; only a thread still running is an error.
    VAudioMgr* audio = VAudioMgr::GetExisting();
    EXPECT_TRUE(audio == nullptr || !audio->musicThreadRunning) << "stopped at shutdown";
}
