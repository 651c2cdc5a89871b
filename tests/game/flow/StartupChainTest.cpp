// The game's start as the program makes it, on the null platform through
// its own run loop with the build's packages: the publisher's logo, the
// studio's logo, the game's intro, then the title menu, each screen between
// its short gaps. Driven frame by frame by a recording of Enter presses:
// none, or a press every 25 frames, which skips the studio's logo at once
// and the intro after its lead-in but never the publisher's logo. Each
// recording gives the same screens on the same frames every run.
#include "ShippedGame.h"
#include "engine/foundation/UserFolder.h"
#include "engine/shell/RunServices.h"

#include "behaviours/EngineRegistration.h"
#include "foundation/Timer.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/flow/FlowSceneRegistration.h"
#include "game/flow/HolmakIntroSequence.h"
#include "game/flow/IntroCard.h"
#include "game/flow/SceneMusic.h"
#include "game/flow/StudioLogoCinematic.h"
#include "game/flow/VesperLogoCinematic.h"
#include "menus/VMenuMgr.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/null/NullInput.h"
#include "platform/null/NullSystem.h"
#include "platform/null/NullWindow.h"
#include "renderer/VTextureMgr.h"
#include "screens/ScreenRegistration.h"
#include "shell/StartupRegistrations.h"
#include "shell/VIntroSplashCinematic.h"
#include "shell/VLocMgr.h"
#include "shell/VSequenceMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr uint8_t kEnter = 0x1C;
constexpr int kFrameLimit = 60 * 60;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// One screen of the run and the frame it was first seen on.
struct Shown
{
    std::string name;
    int frame = 0;
    bool operator==(const Shown& other) const { return name == other.name && frame == other.frame; }
};

struct ChainRun
{
    std::vector<Shown> screens;
    uint32_t introScenes = 0;
    bool introPicture = false;
    bool introTune = false;
    bool tuneAfterIntro = false;
};

std::string ScreenName()
{
    VSequenceMgr* sequences = VSequenceMgr::GetInstance();
    VSequence* running = nullptr;
    if (sequences != nullptr)
    {
        running = sequences->Find(VIntroSplashCinematic::GetKey());
        if (running == nullptr)
        {
            running = sequences->Find(Id(HolmakIntroSequence::kName));
        }
    }
    if (dynamic_cast<VesperLogoCinematic*>(running) != nullptr)
    {
        return "publisher";
    }
    if (dynamic_cast<StudioLogoCinematic*>(running) != nullptr)
    {
        return "studio";
    }
    if (dynamic_cast<HolmakIntroSequence*>(running) != nullptr)
    {
        return "intro";
    }
    if (running != nullptr)
    {
        return "gap";
    }
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    return menus != nullptr && menus->GetTopMenu() != nullptr ? "title" : "nothing";
}

// The game with the build's packages; Enter goes down for two frames every
// pressEvery frames (never with 0); it quits a second after the title opens.
class StartedGame : public gametest::ShippedGame
{
public:
    explicit StartedGame(int every) : ShippedGame(60), pressEvery(every) {}

    bool PumpMessages() override
    {
        const std::string name = ScreenName();
        if (run.screens.empty() || run.screens.back().name != name)
        {
            run.screens.push_back(Shown{name, frame});
        }
        if (auto* intro = dynamic_cast<HolmakIntroSequence*>(
                VSequenceMgr::GetInstance()->Find(Id(HolmakIntroSequence::kName))))
        {
            run.introScenes = intro->GetScenes().Get().count;
            run.introPicture = run.introPicture ||
                               VTextureMgr::GetInstance()->FindTexture(Id(IntroCard::kTexture)) != nullptr;
            run.introTune = run.introTune || scenemusic::IsPlaying(scenemusic::kCutsceneTune);
        }
        if (name == "title")
        {
            run.tuneAfterIntro = run.tuneAfterIntro || scenemusic::IsPlaying(scenemusic::kCutsceneTune);
            ++titleFrames;
        }
        const bool down = pressEvery > 0 && frame % pressEvery < 2;
        platform::NullInput::Get().SetKey(kEnter, down);
        if ((titleFrames == 60 || frame == kFrameLimit) && !quitPosted)
        {
            quitPosted = true;
            platform::PostNullQuit();
        }
        ++frame;
        return ShippedGame::PumpMessages();
    }

    int pressEvery = 0;
    int frame = 0;
    int titleFrames = 0;
    bool quitPosted = false;
    ChainRun run;
};

class StartupChainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        before = std::filesystem::current_path();
        platform::NullSystem::GetNull()->Reset();
        platform::NullInput::Get().Reset();
        VCoreApp::SetExiting(false);
        VCoreApp::DestroyInstance();
        platform::FreezeClock();
        gTimer.Start();
        HolmakGameHooks::Reset();
        // As the program's start does.
        AddStartupRegistration(&RegisterEngineComponents);
        RegisterEngineScreens();
        RegisterGameFlowScenes();
    }
    void TearDown() override
    {
        platform::NullInput::Get().Reset();
        platform::ThawClock();
        HolmakGameHooks::Reset();
        std::filesystem::current_path(before);
    }
    ChainRun Start(int pressEvery)
    {
        auto* game = new StartedGame(pressEvery);
        VCoreApp::SetStored(game);
        game->Run("");
        const ChainRun run = game->run;
        platform::NullInput::Get().Reset();
        shelltest::DestroyRunServices();
        return run;
    }
    static std::vector<std::string> Screens(const ChainRun& run)
    {
        std::vector<std::string> names;
        for (const Shown& shown : run.screens)
        {
            if (shown.name != "gap" && shown.name != "nothing")
            {
                names.push_back(shown.name);
            }
        }
        return names;
    }
    static int FramesOf(const ChainRun& run, const std::string& name)
    {
        for (size_t i = 0; i + 1 < run.screens.size(); ++i)
        {
            if (run.screens[i].name == name)
            {
                return run.screens[i + 1].frame - run.screens[i].frame;
            }
        }
        return -1;
    }

    foundationtest::UserFolder user;
    std::filesystem::path before;
};
} // namespace

TEST_F(StartupChainTest, TheLogosAndTheIntroLeadToTheTitleInOrder)
{
    const ChainRun run = Start(0);
    const std::vector<std::string> expected = {"publisher", "studio", "intro", "title"};
    EXPECT_EQ(Screens(run), expected);
    // A gap before the first screen and after each; the title opens the
    // frame after the last gap.
    std::vector<std::string> all;
    for (const Shown& shown : run.screens)
    {
        all.push_back(shown.name);
    }
    const std::vector<std::string> withGaps = {"gap", "publisher", "gap", "studio", "gap",
                                               "intro", "gap",     "nothing", "title"};
    EXPECT_EQ(all, withGaps);
    // Whole screens at 60 frames a second: 5.3 s, 5 s and the intro's 1.5 s
    // lead-in with its four scenes.
    EXPECT_NEAR(FramesOf(run, "publisher"), 318, 2);
    EXPECT_NEAR(FramesOf(run, "studio"), 300, 2);
    EXPECT_EQ(run.introScenes, 4u);
    EXPECT_GT(FramesOf(run, "intro"), 60 * (1.5 + 4 * 4.125));
    EXPECT_TRUE(run.introPicture);
    EXPECT_TRUE(run.introTune);
    EXPECT_FALSE(run.tuneAfterIntro);
}

TEST_F(StartupChainTest, PressesSkipTheStudioLogoAtOnceAndTheIntroAfterItsLeadInButNotThePublisher)
{
    const ChainRun first = Start(25);
    const std::vector<std::string> expected = {"publisher", "studio", "intro", "title"};
    EXPECT_EQ(Screens(first), expected);
    EXPECT_NEAR(FramesOf(first, "publisher"), 318, 2);
    // The first press after each begins ends it (the intro's once its 1.5 s
    // lead-in has passed).
    EXPECT_GE(FramesOf(first, "studio"), 1);
    EXPECT_LE(FramesOf(first, "studio"), 26);
    EXPECT_GE(FramesOf(first, "intro"), 90);
    EXPECT_LE(FramesOf(first, "intro"), 116);
    EXPECT_FALSE(first.tuneAfterIntro);

    // The same recording gives the same screens on the same frames.
    const ChainRun second = Start(25);
    EXPECT_EQ(second.screens, first.screens);
}

namespace
{
// The game that quits after its first frame, noting what the start read.
class FirstFrameGame : public gametest::ShippedGame
{
public:
    FirstFrameGame() : ShippedGame(60) {}

    bool PumpMessages() override
    {
        if (frame++ == 0)
        {
            VArray<VString> names;
            fileCount = VLocMgr::GetInstance()->GetFileNames(names);
            tablesRead = VLocMgr::GetInstance()->GetTablesRead();
            platform::PostNullQuit();
        }
        return ShippedGame::PumpMessages();
    }

    int frame = 0;
    int32_t fileCount = 0;
    int32_t tablesRead = 0;
};
} // namespace

// A player's second start finds the user folder made: it makes no folder,
// lists hardly any (a file looked for in the game folder first, then in the
// packages, must not list the folder at each miss), and reads only the
// string tables the first frame looks up.
TEST_F(StartupChainTest, ASecondStartMakesNoFolderListsFewAndReadsOnlyTheTablesItNeeds)
{
    int32_t tablesRead = 0;
    int32_t fileCount = 0;
    platform::FileCallCounts counts[2];
    for (int start = 0; start < 2; ++start)
    {
        const platform::FileCallCounts before = platform::GetFileCallCounts();
        auto* game = new FirstFrameGame();
        VCoreApp::SetStored(game);
        game->Run("");
        tablesRead = game->tablesRead;
        fileCount = game->fileCount;
        shelltest::DestroyRunServices();
        const platform::FileCallCounts after = platform::GetFileCallCounts();
        counts[start] = {after.stats - before.stats, after.listings - before.listings,
                         after.foldersMade - before.foldersMade};
    }
    EXPECT_GT(counts[0].foldersMade, 0u);
    EXPECT_EQ(counts[1].foldersMade, 0u);
    EXPECT_LE(counts[1].listings, 10u);
    EXPECT_GE(fileCount, 9);
    EXPECT_LT(tablesRead, fileCount);
}
