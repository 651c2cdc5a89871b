// The scenes' pictures as the player sees them: the game started on the
// real backend (Mesa's GL under SDL's offscreen driver) with the built
// packages, and the back buffer read at half size at fixed times on the
// scene clocks:
// - "publisher_logo.bmp": the publisher's screen 2.3 s in, faded in, the
//   mark (the evening star over VESPER) almost full size on its tiled ground;
// - "studio_logo_sun.bmp": the studio's screen 2 s in, the sun in its
//   scanline look, nearly zoomed in, in its halo on the horizon line over the
//   laser floor and the starry night;
// - "studio_logo_mark.bmp": the studio's screen 3.5 s in, the maker picture
//   (HOLMAK) come up over the sun while the floor and night fade;
// - "intro_scene1.bmp": the intro 3.5 s in, its first picture (Ashgrove's
//   hills and the lit lantern) with its text typed out below;
// - "title.bmp": the title menu 2 s after it opens at the end of the whole
//   chain, faded in: its panel of "New Game", "Options" and "Exit";
// - "ending_scene1.bmp": the ending 4 s in, its first picture (the soot
//   falling away round the flame) with its text;
// - "credits.bmp": the credits 3 s after the ending's close opened them
//   over a new title (which they cover): the first section's lines risen
//   from the bottom of the screen;
// Tolerance: at most 1% of the pixels may differ by more than 8 in a
// channel and 0.25% by more than 48 (another GL build rounds a little
// differently). VOST_UPDATE_REFERENCES=1 writes the references anew (look at
// them before checking them in); VOST_RENDER_DUMP=<folder> keeps what was read.
#include "FrameReadback.h"
#include "PictureRun.h"
#include "PictureWindow.h"
#include "PicturedGame.h"

#include "game/application/HolmakGameHooks.h"
#include "game/flow/CreditsMenu.h"
#include "game/flow/EndingSequence.h"
#include "game/flow/FlowSceneRegistration.h"
#include "game/flow/HolmakIntroSequence.h"
#include "game/flow/StudioLogoCinematic.h"
#include "game/flow/VesperLogoCinematic.h"
#include "menus/VMenuMgr.h"
#include "renderer/VImage.h"
#include "screens/ScreenRegistration.h"
#include "screens/VTitleMenu.h"
#include "shell/VIntroSplashCinematic.h"
#include "shell/VSequenceMgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int kFramesPerSecond = gametest::PicturedGame::kFramesPerSecond;
constexpr int kFrameLimit = 60 * kFramesPerSecond;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// A picture to take: when the scene the test waits for (named by a test
// of the running sequences) has run for the seconds, the frame is read.
struct Shot
{
    const char* reference;
    std::function<bool()> sceneRuns;
    float seconds;
    int seenAt = -1;
    bool read = false;
    VImage picture;
};

template <typename T>
bool Runs(const char* key)
{
    VSequenceMgr* sequences = VSequenceMgr::GetInstance();
    return sequences != nullptr && dynamic_cast<T*>(sequences->Find(Id(key))) != nullptr;
}

class ScenesGame : public gametest::PicturedGame
{
public:
    // act runs once per frame before the frame (it may start scenes).
    ScenesGame(std::vector<Shot>& wanted, std::function<void(int)> act) : shots(wanted), action(std::move(act)) {}

    void BeforeFrame() override
    {
        if (action)
        {
            action(frame);
        }
        bool allRead = true;
        for (Shot& shot : shots)
        {
            if (shot.seenAt < 0 && shot.sceneRuns())
            {
                shot.seenAt = frame;
            }
            allRead = allRead && shot.read;
        }
        if (allRead || frame >= kFrameLimit)
        {
            EndRun();
        }
    }
    void AfterRender() override
    {
        for (Shot& shot : shots)
        {
            if (!shot.read && shot.seenAt >= 0 &&
                frame - shot.seenAt == static_cast<int>(shot.seconds * kFramesPerSecond))
            {
                shot.read = ReadPicture(shot.picture);
            }
        }
    }

    std::vector<Shot>& shots;
    std::function<void(int)> action;
};

class ScenePicturesGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterEngineScreens();
        RegisterGameFlowScenes();
    }
    // One run; false when start-up failed.
    bool Play(std::vector<Shot>& shots, std::function<void(int)> action = nullptr)
    {
        return run.Play(new ScenesGame(shots, std::move(action)));
    }
    static void Compare(const std::vector<Shot>& shots)
    {
        for (const Shot& shot : shots)
        {
            SCOPED_TRACE(shot.reference);
            ASSERT_TRUE(shot.read);
            framecheck::CompareWithReference(shot.picture, VOST_TEST_SOURCE_DIR, shot.reference);
        }
    }

    // The scenes' clocks move only by the frames, so every run draws the same pictures.
    gametest::PictureRun run;
};

// The start-up's publisher logo and the game's intro (the studio's logo
// left out of the queue, which keeps the run short).
TEST_F(ScenePicturesGlTest, ThePublisherLogoAndTheIntroDrawTheirPictures)
{
    if (!framecheck::OffscreenVideo())
    {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    HolmakGameHooks::Get().queueStartupSequences = [](HolmakGame& game)
    {
        game.QueueStartupSequence(new VesperLogoCinematic());
        game.QueueStartupSequence(new HolmakIntroSequence(true));
    };
    std::vector<Shot> shots(2);
    shots[0].reference = "publisher_logo.bmp";
    shots[0].sceneRuns = [] { return Runs<VesperLogoCinematic>("Intro Splash Cinematic"); };
    shots[0].seconds = 2.3f;
    shots[1].reference = "intro_scene1.bmp";
    shots[1].sceneRuns = [] { return Runs<HolmakIntroSequence>(HolmakIntroSequence::kName); };
    shots[1].seconds = 3.5f;
    ASSERT_TRUE(Play(shots));
    Compare(shots);
}

// The studio's logo alone, at two times of its clock.
TEST_F(ScenePicturesGlTest, TheStudioLogoDrawsItsSunOverTheLaserFloorThenTheMakersPicture)
{
    if (!framecheck::OffscreenVideo())
    {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    HolmakGameHooks::Get().queueStartupSequences = [](HolmakGame& game)
    { game.QueueStartupSequence(new StudioLogoCinematic()); };
    std::vector<Shot> shots(2);
    shots[0].reference = "studio_logo_sun.bmp";
    shots[0].sceneRuns = [] { return Runs<StudioLogoCinematic>("Intro Splash Cinematic"); };
    shots[0].seconds = 2.0f;
    shots[1].reference = "studio_logo_mark.bmp";
    shots[1].sceneRuns = shots[0].sceneRuns;
    shots[1].seconds = 3.5f;
    ASSERT_TRUE(Play(shots));
    Compare(shots);
}

// The whole start-up chain as the game queues it, to the title after the
// intro's last scene.
TEST_F(ScenePicturesGlTest, TheTitleDrawsItsMenuAtTheEndOfTheWholeChain)
{
    if (!framecheck::OffscreenVideo())
    {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    std::vector<Shot> shots(1);
    shots[0].reference = "title.bmp";
    shots[0].sceneRuns = []
    {
        const VMenuMgr* menus = VMenuMgr::GetExisting();
        return menus != nullptr && dynamic_cast<const VTitleMenu*>(menus->GetTopMenu()) != nullptr;
    };
    shots[0].seconds = 2.0f;
    ASSERT_TRUE(Play(shots));
    Compare(shots);
}

// The ending over an empty world: its first picture and text.
TEST_F(ScenePicturesGlTest, TheEndingDrawsItsFirstPicture)
{
    if (!framecheck::OffscreenVideo())
    {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    // One blank start-up screen, after which the title opens as at every start.
    HolmakGameHooks::Get().queueStartupSequences = [](HolmakGame& game)
    { game.QueueStartupSequence(new VIntroSplashCinematic(VIntroSplashCinematic::Gap{})); };
    std::vector<Shot> shots(1);
    shots[0].reference = "ending_scene1.bmp";
    shots[0].sceneRuns = [] { return Runs<EndingSequence>(EndingSequence::kName); };
    shots[0].seconds = 4.0f;
    auto act = [](int frame)
    {
        if (frame == 60)
        {
            // Play reaches the last exit: the menus closed, the ending starts.
            VMenuMgr::GetInstance()->CloseAll(1);
            // The screen as the start-up screens leave it: shown.
            HolmakGame::GetExisting()->SetScreenFade(1.0f);
            HolmakGame::GetExisting()->ApplyCrtMode();
            VSequenceMgr::GetInstance()->Add(new EndingSequence(), HashedString(), -1);
        }
    };
    ASSERT_TRUE(Play(shots, act));
    Compare(shots);
}

// The credits as the ending's close opens them, over a new title.
TEST_F(ScenePicturesGlTest, TheCreditsRollUpOverTheTitle)
{
    if (!framecheck::OffscreenVideo())
    {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    HolmakGameHooks::Get().queueStartupSequences = [](HolmakGame& game)
    { game.QueueStartupSequence(new VIntroSplashCinematic(VIntroSplashCinematic::Gap{})); };
    std::vector<Shot> shots(1);
    shots[0].reference = "credits.bmp";
    shots[0].sceneRuns = []
    {
        const VMenuMgr* menus = VMenuMgr::GetExisting();
        return menus != nullptr && dynamic_cast<const CreditsMenu*>(menus->GetTopMenu()) != nullptr;
    };
    shots[0].seconds = 3.0f;
    auto act = [](int frame)
    {
        if (frame == 60)
        {
            VMenuMgr* menus = VMenuMgr::GetInstance();
            menus->CloseAll(1);
            VMenu* title = HolmakGame::GetExisting()->CreateTitleMenu();
            if (title != nullptr && !menus->OpenMenu(title))
            {
                delete title;
            }
            auto* credits = new CreditsMenu(true);
            if (!menus->OpenMenu(credits))
            {
                delete credits;
            }
        }
    };
    ASSERT_TRUE(Play(shots, act));
    Compare(shots);
}
} // namespace
