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
#include "PictureRun.h"
#include "PictureWindow.h"
#include "PicturedGame.h"
#include "game/menus/CRTTunerMenu.h"
#include "game/menus/HolmakCRTMenu.h"

#include "foundation/VConfigVar.h"
#include "menus/VMenuMgr.h"
#include "renderer/VImage.h"
#include "screens/ScreenRegistration.h"
#include "shell/ConfigLookup.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
constexpr int kOpenFrame = 360; // past the start-up throttle
constexpr int kTunerFrame = kOpenFrame + 45;
constexpr int kReadFrame = kTunerFrame + 60;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

void OpenMenu(VMenu* menu)
{
    if (!VMenuMgr::GetInstance()->OpenMenu(menu))
    {
        delete menu;
    }
}

class TunerGame : public gametest::PicturedGame
{
public:
    explicit TunerGame(VImage& into) : picture(into) {}

    VMenu* CreateTitleMenu() override { return nullptr; }
    void registerConfigVars() override
    {
        PicturedGame::registerConfigVars();
        // The full simulation, whatever the device would choose.
        FindConfigVar(HashedString::None(), Id("HighPerfMode"))->value.b = false;
        FindConfigVar(Id("CRT"), Id("Sim"))->value.b = true;
        // Every frame lasts 1/64 s of game time however long it really took.
        FindConfigVar(HashedString::None(), Id("FixedEngineFPS"))->value.f = 64.0f;
        OnFrameRatesChanged();
    }
    void BeforeFrame() override
    {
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
            EndRun();
        }
    }
    void AfterRender() override
    {
        if (frame == kReadFrame)
        {
            const VMenu* top = VMenuMgr::GetInstance()->GetTopMenu();
            topWasTuner = dynamic_cast<const CRTTunerMenu*>(top) != nullptr;
            read = ReadPicture(picture);
        }
    }

    bool topWasTuner = false;
    bool read = false;
    VImage& picture;
};

TEST(CRTTunerGlTest, TheTunerShowsOverTheGameWithItsPictures)
{
    if (!framecheck::OffscreenVideo())
    {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    VImage picture;
    gametest::PictureRun run;
    RegisterEngineScreens();
    auto* game = new TunerGame(picture);
    ASSERT_TRUE(run.Play(game));
    EXPECT_TRUE(game->topWasTuner);
    ASSERT_TRUE(game->read);
    framecheck::CompareWithReference(picture, VOST_TEST_SOURCE_DIR, "crt_tuner.bmp");
}
} // namespace
