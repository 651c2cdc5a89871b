// The options list as the player sees it: the engine started on the real
// backend (Mesa's GL under SDL's offscreen driver) with the built package,
// the list opened over the running loop and settled, the back buffer read
// at half size and compared with "options_menu.bmp" beside this file.
// Tolerance: at most 1% of the pixels may differ by more than 8 in a channel
// and 0.25% by more than 48 (another GL build rounds a little differently).
// VOST_UPDATE_REFERENCES=1 writes the reference anew (look at it before
// checking it in); VOST_RENDER_DUMP=<folder> keeps what was read.
#include "FrameReadback.h"
#include "PictureSettings.h"
#include "PictureWindow.h"
#include "RealBackend.h"
#include "ScreensFixture.h"

#include "platform/GraphicsDevice.h"
#include "renderer/VImage.h"
#include "renderer/VRenderer.h"
#include "screens/VOptionsMenu.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace screentest;

namespace
{
// In the picture window, whose frame stays in the back buffer after Render to be read.
class PictureGame : public ScreensGame
{
public:
    void registerConfigVars() override
    {
        ScreensGame::registerConfigVars();
        shelltest::UsePictureWindow();
    }
};

void Compare(const VImage& frame, const char* name)
{
    framecheck::CompareWithReference(frame, VOST_TEST_SOURCE_DIR, name);
}

// Pixels brighter than the dimmed game behind: the menu's own text.
int32_t BrightPixels(const VImage& frame)
{
    int32_t n = 0;
    for (int32_t y = 0; y < frame.height; ++y)
    {
        for (int32_t x = 0; x < frame.width; ++x)
        {
            const VImagePixel p = frame.GetPixel(x, y);
            n += (p.red > 150 && p.green > 150 && p.blue > 150) ? 1 : 0;
        }
    }
    return n;
}

class OptionsMenuGlTest : public ::testing::Test
{
};

TEST_F(OptionsMenuGlTest, TheOptionsListLooksAsItShould)
{
    if (!framecheck::OffscreenVideo())
    {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    framecheck::RealBackend real;
    shelltest::ShellEnvironment env;
    auto* game = new PictureGame();
    VCoreApp::DestroyInstance();
    VCoreApp::SetStored(game);
    game->preinit();
    shelltest::PassThrottle(*game);
    ASSERT_FALSE(game->IsStartupFailed());
    VRenderer* renderer = VRenderer::GetExisting();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->GetDevice(), nullptr);
    ASSERT_EQ(renderer->GetBackBufferWidth(), framecheck::kPictureWidth);
    game->ApplyFrameRates(0.0f, 64.0f, 0.0f, 64.0f);

    auto* menu = new VOptionsMenu();
    menu->Build();
    ASSERT_TRUE(VMenuMgr::GetInstance()->OpenMenu(menu));
    auto frame = [&]
    {
        shelltest::Frame(*game, 1.0 / 64.0);
        for (int32_t i = 0; i < game->GetTiming().stepCount; ++i)
        {
            game->FixedTick();
        }
        game->Update();
        game->Render();
    };
    // The start-up throttle follows the real clock on this backend, so the
    // in-transition may start late: wait for it to end rather than count.
    for (int i = 0; i < 30 || (VMenuMgr::GetInstance()->transition != VMenuMgr::kIdle && i < 600); ++i)
    {
        frame();
    }
    ASSERT_EQ(VMenuMgr::GetInstance()->GetTopMenu(), menu);
    // The second item, so the picture shows a selected and an unselected row.
    platform::NullInput::Get().Reset();
    menu->selected = 1;
    frame();
    VImage picture;
    ASSERT_TRUE(framecheck::ReadPicture(picture));
    EXPECT_GT(BrightPixels(picture), 40) << "the selected item's text is drawn";
    Compare(picture, "options_menu.bmp");

    game->Exiting();
    game->Shutdown();
}
} // namespace
