// The CRT tuner as the player sees it: the game started on the real backend
// (Mesa's GL under SDL's offscreen driver) with the built packages, the CRT
// settings menu opened over the running game (which shows the tuner's
// backdrop and ball) and the tuner over it, settled, and the back buffer
// read at half size and compared with "crt_tuner.bmp" beside this file.
// Tolerance (framecheck): at most 1% of the pixels may differ by more than 8
// in a channel and 0.25% by more than 48, as another GL build rounds a little
// differently. VOST_UPDATE_REFERENCES=1 writes the reference anew (look at it
// before checking it in); VOST_RENDER_DUMP=<folder> keeps what was read.
#include "FrameReadback.h"
#include "engine/foundation/UserFolder.h"
#include "engine/shell/RunServices.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/menus/CRTTunerMenu.h"
#include "game/menus/HolmakCRTMenu.h"

#include "behaviours/EngineRegistration.h"
#include "foundation/Timer.h"
#include "foundation/VConfigVar.h"
#include "foundation/VStreamMgr.h"
#include "menus/VMenuMgr.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/null/NullWindow.h"
#include "renderer/VImage.h"
#include "screens/ScreenRegistration.h"
#include "shell/ConfigLookup.h"
#include "shell/StartupRegistrations.h"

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
constexpr int kTunerFrame = kOpenFrame + 45;
constexpr int kReadFrame = kTunerFrame + 60;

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

void OpenMenu(VMenu* menu)
{
    if (!VMenuMgr::GetInstance()->OpenMenu(menu))
    {
        delete menu;
    }
}

class PicturedGame : public HolmakGame
{
public:
    explicit PicturedGame(VImage& into) : picture(into) {}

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
        FindConfigVar(Id("Video"), Id("DelayPresentation"))->value.b = true;
        // The full simulation, whatever the device would choose.
        FindConfigVar(HashedString::None(), Id("HighPerfMode"))->value.b = false;
        FindConfigVar(Id("CRT"), Id("Sim"))->value.b = true;
        // Every frame lasts 1/64 s of game time however long it really took.
        FindConfigVar(HashedString::None(), Id("FixedEngineFPS"))->value.f = 64.0f;
        OnFrameRatesChanged();
    }
    bool PumpMessages() override
    {
        ++frame;
        // The film grain draws from the C generator, which the start seeds
        // from the time of day: a seed per frame keeps the picture alike.
        std::srand(static_cast<unsigned>(frame));
        if (frame == kOpenFrame)
        {
            // The television as the title shows it (without a title, nothing
            // has switched the screen on yet).
            ApplyCrtMode();
            OpenMenu(new HolmakCRTMenu());
        }
        if (frame == kTunerFrame)
        {
            // What Edit does.
            OpenMenu(new CRTTunerMenu());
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
            const VMenu* top = VMenuMgr::GetInstance()->GetTopMenu();
            topWasTuner = dynamic_cast<const CRTTunerMenu*>(top) != nullptr;
            read = framecheck::ReadBackBuffer(picture, kWidth, kHeight, kScale);
        }
    }

    int frame = 0;
    bool topWasTuner = false;
    bool read = false;
    VImage& picture;
};

TEST(CRTTunerGlTest, TheTunerShowsOverTheGameWithItsPictures)
{
    if (!OffscreenVideo())
    {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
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
    auto* game = new PicturedGame(picture);
    VCoreApp::SetStored(game);
    game->Run("");
    const bool failed = game->IsStartupFailed();
    const bool read = game->read;
    const bool topWasTuner = game->topWasTuner;
    shelltest::DestroyRunServices();
    platform::ThawClock();
    platform::SetBackendKind(platform::BackendKind::Null);
    HolmakGameHooks::Reset();
    std::filesystem::current_path(before);

    ASSERT_FALSE(failed);
    EXPECT_TRUE(topWasTuner);
    ASSERT_TRUE(read);
    framecheck::CompareWithReference(picture, VOST_TEST_SOURCE_DIR, "crt_tuner.bmp");
}
} // namespace
