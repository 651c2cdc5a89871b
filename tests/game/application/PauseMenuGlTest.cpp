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
#include "engine/foundation/UserFolder.h"
#include "engine/shell/RunServices.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"

#include "audio/VAudioMgr.h"
#include "behaviours/EngineRegistration.h"
#include "foundation/TempStringPool.h"
#include "foundation/Timer.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VStreamMgr.h"
#include "foundation/VTickMgr.h"
#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "input/VInputRecorder.h"
#include "menus/VMenuMgr.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/null/NullWindow.h"
#include "renderer/VImage.h"
#include "renderer/VRenderer.h"
#include "screens/ScreenRegistration.h"
#include "screens/VPauseMenu.h"
#include "shell/ConfigLookup.h"
#include "shell/StartupRegistrations.h"
#include "shell/VLocMgr.h"
#include "shell/VSequenceMgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;
constexpr int32_t kScale = 2;
constexpr int kOpenFrame = 360; // past the start-up throttle
constexpr int kReadFrame = kOpenFrame + 60;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

bool OffscreenVideo()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver != nullptr && std::string(driver) == "offscreen";
}

class PicturedGame : public HolmakGame
{
public:
    PicturedGame(bool demoMode, VImage& into) : demo(demoMode), picture(into) {}

    // The picture is of play: no title menu after the start-up.
    VMenu* CreateTitleMenu() override { return nullptr; }

    void addStreamSources() override
    {
        if (VStreamMgr* streams = VStreamMgr::GetInstance())
        {
            streams->AddPackageSource(VOST_GAME_DIR "/Engine.vpk");
            streams->AddPackageSource(VOST_GAME_DIR "/HolFore.vpk");
        }
    }
    void registerConfigVars() override
    {
        HolmakGame::registerConfigVars();
        FindConfigVar(Id("Video"), Id("Fullscreen"))->value.b = false;
        FindConfigVar(Id("Video"), Id("WidthWindowed"))->value.i = kWidth;
        FindConfigVar(Id("Video"), Id("HeightWindowed"))->value.i = kHeight;
        // The frame stays in the back buffer after Render, to be read.
        FindConfigVar(Id("Video"), Id("DelayPresentation"))->value.b = true;
        FindConfigVar(HashedString::None(), Id("DemoMode"))->value.b = demo;
    }
    bool PumpMessages() override
    {
        ++frame;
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
            platform::PostNullQuit();
        }
        platform::AdvanceClock(1000000000 / 64);
        return HolmakGame::PumpMessages();
    }
    void Render() override
    {
        HolmakGame::Render();
        if (frame == kReadFrame)
        {
            topWasPause = pause != nullptr && VMenuMgr::GetInstance()->GetTopMenu() == pause;
            buttons = pause != nullptr ? pause->elements.count : 0;
            read = framecheck::ReadBackBuffer(picture, kWidth, kHeight, kScale);
        }
    }

    bool demo = false;
    int frame = 0;
    VPauseMenu* pause = nullptr;
    bool topWasPause = false;
    uint32_t buttons = 0;
    bool read = false;
    VImage& picture;
};

TEST(PauseMenuGlTest, ThePauseMenuOpensOverTheGameWithAndWithoutDemoMode)
{
    if (!OffscreenVideo())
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
        const std::filesystem::path before = std::filesystem::current_path();
        foundationtest::UserFolder user;
        platform::SetBackendKind(platform::BackendKind::Real);
        VCoreApp::SetExiting(false);
        VCoreApp::DestroyInstance();
        platform::FreezeClock();
        gTimer.Start();
        HolmakGameHooks::Reset();
        AddStartupRegistration(&RegisterEngineComponents);
        RegisterEngineScreens();

        VImage picture;
        auto* game = new PicturedGame(c.demo, picture);
        VCoreApp::SetStored(game);
        game->Run("");
        const bool failed = game->IsStartupFailed();
        const bool read = game->read;
        const bool topWasPause = game->topWasPause;
        const uint32_t buttons = game->buttons;
        shelltest::DestroyRunServices();
        platform::ThawClock();
        platform::SetBackendKind(platform::BackendKind::Null);
        HolmakGameHooks::Reset();
        std::filesystem::current_path(before);

        ASSERT_FALSE(failed);
        EXPECT_TRUE(topWasPause);
        EXPECT_EQ(buttons, c.buttons);
        ASSERT_TRUE(read);
        framecheck::CompareWithReference(picture, VOST_TEST_SOURCE_DIR, c.reference);
    }
}
} // namespace
