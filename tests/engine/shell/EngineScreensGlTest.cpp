// The engine's own screens as the player sees them: the whole start-up on
// the real backend (Mesa's GL under SDL's offscreen driver) with the built
// package, then the logo intro's 3-D mark, the intro half-way and the open
// console, read back from the back buffer and compared with the reference
// pictures beside this file.
// The references are pictures of this program; VOST_UPDATE_REFERENCES=1
// writes them anew (look at them before checking them in), and
// VOST_RENDER_DUMP=<folder> keeps what was read.
#include "FrameReadback.h"
#include "PictureSettings.h"
#include "PictureWindow.h"
#include "RealBackend.h"
#include "ShellTestSupport.h"

#include "foundation/VConfigVar.h"
#include "foundation/VStreamMgr.h"
#include "input/VInputRecorder.h"
#include "platform/Clock.h"
#include "platform/Backend.h"
#include "platform/GraphicsDevice.h"
#include "renderer/VImage.h"
#include "renderer/VRenderer.h"
#include "shell/ConfigLookup.h"
#include "shell/VIntroSplashCinematic.h"
#include "shell/VLogoIntro.h"
#include "shell/VSequenceMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// The picture window with the built package.
class ScreensGame : public shelltest::CountingGame
{
public:
    void registerConfigVars() override
    {
        CountingGame::registerConfigVars();
        shelltest::UsePictureWindow();
    }
    void addStreamSources() override
    {
        if (VStreamMgr* streams = VStreamMgr::GetInstance())
        {
            streams->AddPackageSource(VOST_GAME_DIR "/Engine.vpk");
        }
    }
};

void Compare(const VImage& frame, const char* name)
{
    framecheck::CompareWithReference(frame, VOST_TEST_SOURCE_DIR, name);
}

bool IsBlack(const VImage& frame)
{
    for (int32_t y = 0; y < frame.height; ++y)
    {
        for (int32_t x = 0; x < frame.width; ++x)
        {
            const VImagePixel p = frame.GetPixel(x, y);
            if (p.red > 16 || p.green > 16 || p.blue > 16)
            {
                return false;
            }
        }
    }
    return true;
}

TEST(EngineScreensGlTest, LogoIntroMarkAndHalfWayAndTheOpenConsoleLookAsTheyShould)
{
    if (!framecheck::OffscreenVideo())
    {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    framecheck::RealBackend real;
    shelltest::ShellEnvironment env;
    auto* game = new ScreensGame();
    VCoreApp::DestroyInstance();
    VCoreApp::SetStored(game);
    game->preinit();
    game->init();
    ASSERT_FALSE(game->IsStartupFailed());
    game->postinit();
    VRenderer* renderer = VRenderer::GetExisting();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->GetDevice(), nullptr);
    ASSERT_EQ(renderer->GetBackBufferWidth(), framecheck::kPictureWidth);

    // The first gap, then the logo moved on by whole fixed steps: at 1.3 s the
    // 3-D mark swings in before the picture has come up; at 2.2 s the
    // picture has all but covered the fading mark.
    VSequenceMgr* sequences = VSequenceMgr::GetInstance();
    sequences->Update(VSequence::kFixedStep, 0.0f, 0.2f);
    auto* logo = dynamic_cast<VLogoIntro*>(sequences->Find(VIntroSplashCinematic::GetKey()));
    ASSERT_NE(logo, nullptr);
    struct Moment
    {
        int steps; // of 1/60 s from the logo's start
        const char* reference;
    };
    int done = 0;
    for (const Moment& moment : {Moment{78, "logo_intro_mark.bmp"}, Moment{132, "logo_intro_half_way.bmp"}})
    {
        for (; done < moment.steps; ++done)
        {
            sequences->Update(VSequence::kFixedStep, 0.0f, 1.0f / 60.0f);
        }
        ASSERT_EQ(sequences->Find(VIntroSplashCinematic::GetKey()), logo);
        game->Render();
        VImage frame;
        ASSERT_TRUE(framecheck::ReadPicture(frame));
        EXPECT_FALSE(IsBlack(frame)) << moment.reference;
        Compare(frame, moment.reference);
    }

    // The rest of the chain, then the console over a black screen.
    sequences->Update(VSequence::kFixedStep, 0.0f, 5.0f);
    sequences->Update(VSequence::kFixedStep, 0.0f, 1.0f);
    ASSERT_EQ(sequences->Find(VIntroSplashCinematic::GetKey()), nullptr);
    game->GetConsole().Print("hello from the test\nsecond line");
    game->ToggleConsole();
    game->GetConsole().SetInput("vers");
    game->GetConsole().Draw();
    game->Render();
    VImage frame;
    ASSERT_TRUE(framecheck::ReadPicture(frame));
    Compare(frame, "console_open.bmp");

    game->Exiting();
    game->Shutdown();
}

// The developer's overlays over a black screen: the frame rate, the mute
// flag and the recording label in the HUD font down the left edge.
TEST(EngineScreensGlTest, DeveloperOverlaysShowDownTheLeftEdge)
{
    if (!framecheck::OffscreenVideo())
    {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    framecheck::RealBackend real;
    shelltest::ShellEnvironment env;
    auto* game = new ScreensGame();
    VCoreApp::DestroyInstance();
    VCoreApp::SetStored(game);
    game->preinit();
    game->init();
    ASSERT_FALSE(game->IsStartupFailed());
    game->postinit();
    VSequenceMgr* sequences = VSequenceMgr::GetInstance();
    sequences->Update(VSequence::kFixedStep, 0.0f, 5.0f);
    sequences->Update(VSequence::kFixedStep, 0.0f, 5.0f);
    sequences->Update(VSequence::kFixedStep, 0.0f, 1.0f);
    for (const char* key : {"ShowFPS", "DevMode"})
    {
        FindConfigVar(HashedString::None(), HashedString::FromText(key))->value.b = true;
    }
    FindConfigVar(HashedString::FromText("Audio"), HashedString::FromText("Mute"))->value.b = true;
    VInputRecorder::GetInstance()->state = VInputRecorder::kRecording;
    for (int frame = 0; frame < 20; ++frame)
    {
        platform::AdvanceClock(shelltest::Seconds(1.0 / 50.0));
        game->BeginFrame();
        game->Update();
    }
    game->Render();
    VInputRecorder::GetInstance()->state = VInputRecorder::kIdle;
    VImage frame;
    ASSERT_TRUE(framecheck::ReadPicture(frame));
    EXPECT_FALSE(IsBlack(frame));
    Compare(frame, "overlays.bmp");

    game->Exiting();
    game->Shutdown();
}
} // namespace
