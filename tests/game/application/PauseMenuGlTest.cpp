// The game's pause menu as the player sees it: Tolvent started on the real
// backend (Mesa's GL under SDL's offscreen driver) with the built packages,
// the pause menu opened over the running game the way Escape opens it
// (through the game's pause creator, between frames), settled, and the back
// buffer read at half size and compared with "pause_menu.bmp" and, in demo
// mode, "pause_menu_demo.bmp" beside this file. Tolerance: at most 1% of
// the pixels may differ by more than 8 in a channel and 0.25% by more than
// 48 (another GL build rounds a little differently). VOST_UPDATE_REFERENCES=1
// writes the references anew (look at them before checking them in);
// VOST_RENDER_DUMP=<folder> keeps what was read.
#include "FrameReadback.h"
#include "PictureRun.h"
#include "PictureWindow.h"
#include "PicturedGame.h"

#include "foundation/VConfigVar.h"
#include "menus/VMenuMgr.h"
#include "renderer/VImage.h"
#include "screens/ScreenRegistration.h"
#include "screens/VPauseMenu.h"
#include "shell/ConfigLookup.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kOpenFrame = 360; // past the start-up throttle
constexpr int kReadFrame = kOpenFrame + 60;

class PauseMenuGame : public gametest::PicturedGame
{
public:
    PauseMenuGame(bool demoMode, VImage& into) : demo(demoMode), picture(into) {}

    // The picture is of play: no title menu after the start-up.
    VMenu* CreateTitleMenu() override { return nullptr; }

    void registerConfigVars() override
    {
        PicturedGame::registerConfigVars();
        FindConfigVar(HashedString::None(), HashedString::FromText("DemoMode"))->value.b = demo;
    }
    void BeforeFrame() override
    {
        if (frame == kOpenFrame && !IsModalUIActive())
        {
            // What Escape in play does.
            VMenu* menu = CreatePauseMenu();
            pause = dynamic_cast<VPauseMenu*>(menu);
            if (menu != nullptr && !VMenuMgr::GetInstance()->OpenMenu(menu))
            {
                delete menu;
                pause = nullptr;
            }
        }
        if (frame == kReadFrame + 1)
        {
            EndRun();
        }
    }
    void AfterRender() override
    {
        if (frame == kReadFrame)
        {
            topWasPause = pause != nullptr && VMenuMgr::GetInstance()->GetTopMenu() == pause;
            buttons = pause != nullptr ? pause->elements.count : 0;
            read = ReadPicture(picture);
        }
    }

    bool demo = false;
    VPauseMenu* pause = nullptr;
    bool topWasPause = false;
    uint32_t buttons = 0;
    bool read = false;
    VImage& picture;
};

TEST(PauseMenuGlTest, ThePauseMenuOpensOverTheGameWithAndWithoutDemoMode)
{
    if (!framecheck::OffscreenVideo())
    {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    struct Case
    {
        bool demo;
        uint32_t buttons;
        const char* reference;
    };
    for (const Case& c : {Case{false, 3u, "pause_menu.bmp"}, Case{true, 2u, "pause_menu_demo.bmp"}})
    {
        SCOPED_TRACE(c.reference);
        VImage picture;
        gametest::PictureRun run;
        RegisterEngineScreens();
        auto* game = new PauseMenuGame(c.demo, picture);
        ASSERT_TRUE(run.Play(game));
        EXPECT_TRUE(game->topWasPause);
        EXPECT_EQ(game->buttons, c.buttons);
        ASSERT_TRUE(game->read);
        framecheck::CompareWithReference(picture, VOST_TEST_SOURCE_DIR, c.reference);
    }
}
} // namespace
