// The title as the player sees it: Tolvent started on the real backend
// (Mesa's GL under SDL's offscreen driver) with the built packages, the
// title opened after the blank start-up splashes, its press-start prompt
// read and answered with Accept once its fade has run out, and the item
// list read once it has slid in. The back buffer is read at half size and
// compared with the pictures beside this file:
// - the prompt is not compared with a picture: it is counted, the logo's
//   lit pixels in the upper middle and the press-start line's below them;
// - "title_list.bmp": the panel of Play, Options and Exit.
// Tolerance:
// at most 1% of the pixels may differ by more than 8 in a channel and 0.25%
// by more than 48 (another GL build rounds a little differently).
// VOST_UPDATE_REFERENCES=1 writes the references anew (look at them before
// checking them in); VOST_RENDER_DUMP=<folder> keeps what was read.
#include "FrameReadback.h"
#include "engine/foundation/UserFolder.h"
#include "engine/shell/RunServices.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/menus/GameMenusRegistration.h"
#include "game/menus/HolmakTitleMenu.h"
#include "game/world/WorldRegistration.h"

#include "behaviours/EngineRegistration.h"
#include "foundation/Timer.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VStreamMgr.h"
#include "menus/VMenuElement.h"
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

struct Area
{
    int32_t x0, y0, x1, y1;
};

// Pixels of the half-size picture with a channel above the level.
int32_t LitPixels(const VImage& picture, const Area& area, uint8_t level)
{
    int32_t lit = 0;
    for (int32_t y = area.y0; y < area.y1; ++y)
    {
        for (int32_t x = area.x0; x < area.x1; ++x)
        {
            const VImagePixel p = picture.GetPixel(x, y);
            lit += (p.red > level || p.green > level || p.blue > level) ? 1 : 0;
        }
    }
    return lit;
}
// Frames counted from the first one the title is on top, as the moment the
// start-up throttle lets time run varies from run to run.
constexpr int kPromptFrame = 100;            // the prompt's 1.5 s fade run out
constexpr int kPressFrame = kPromptFrame + 2;
constexpr int kListFrame = kPressFrame + 60; // the 0.5 s slide of the list run out
constexpr int kGiveUpFrame = 3000;           // no title by then: end, the checks fail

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

class PicturedTitle : public HolmakGame
{
public:
    PicturedTitle(VImage& prompt, VImage& list) : promptPicture(prompt), listPicture(list) {}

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
        // Every frame lasts 1/64 s of game time however long it really took,
        // so the fade, the slide and the idle timer depend on frame counts only.
        FindConfigVar(HashedString::None(), Id("FixedEngineFPS"))->value.f = 64.0f;
        OnFrameRatesChanged();
    }
    bool PumpMessages() override
    {
        ++frame;
        if (titleFrame < 0 && Title() != nullptr)
        {
            titleFrame = frame;
        }
        const int sinceTitle = titleFrame < 0 ? -1 : frame - titleFrame;
        // What Enter does, through the menu manager as its input step sends it.
        if (sinceTitle == kPressFrame)
        {
            if (HolmakTitleMenu* title = Title())
            {
                readyAtPress = title->IsInputReady();
                VMenuMgr::GetInstance()->SendCommand(MenuCommand::Accept);
            }
        }
        if (sinceTitle == kListFrame + 1 || frame == kGiveUpFrame)
        {
            platform::PostNullQuit();
        }
        return HolmakGame::PumpMessages();
    }
    void Render() override
    {
        HolmakGame::Render();
        const int sinceTitle = titleFrame < 0 ? -1 : frame - titleFrame;
        if (sinceTitle == kPromptFrame)
        {
            const HolmakTitleMenu* title = Title();
            promptShown = title != nullptr && title->showingPrompt && title->IsInputReady();
            promptRead = framecheck::ReadBackBuffer(promptPicture, kWidth, kHeight, kScale);
        }
        if (sinceTitle == kListFrame)
        {
            const HolmakTitleMenu* title = Title();
            listItems = title != nullptr && !title->showingPrompt ? title->elements.count : 0;
            listSettled = title != nullptr && title->IsInputReady();
            listRead = framecheck::ReadBackBuffer(listPicture, kWidth, kHeight, kScale);
        }
    }
    static HolmakTitleMenu* Title()
    {
        VMenuMgr* menus = VMenuMgr::GetExisting();
        return menus != nullptr ? dynamic_cast<HolmakTitleMenu*>(menus->GetTopMenu()) : nullptr;
    }

    int frame = 0;
    int titleFrame = -1;
    bool readyAtPress = false;
    bool promptShown = false;
    uint32_t listItems = 0;
    bool listSettled = false;
    bool listRead = false;
    bool promptRead = false;
    VImage& promptPicture;
    VImage& listPicture;
};

TEST(TitleMenuGlTest, TheListComesUpOverTheTitleFromThePrompt)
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
    ClearStartupRegistrations();
    AddStartupRegistration(&RegisterEngineComponents);
    // The world's hooks make the sprite quad the logo is drawn with.
    AddStartupRegistration(&RegisterGameWorldComponents);
    RegisterEngineScreens();
    InstallWorldHooks();
    InstallGameMenus();
    HolmakGameHooks::Get().queueStartupSequences = [](HolmakGame& game) { game.QueueStartupSequence(nullptr); };
    HolmakTitleMenu::ResetAttractRotation();

    VImage prompt;
    VImage list;
    auto* game = new PicturedTitle(prompt, list);
    VCoreApp::SetStored(game);
    game->Run("");
    const bool failed = game->IsStartupFailed();
    const bool readyAtPress = game->readyAtPress;
    const bool promptShown = game->promptShown;
    const uint32_t listItems = game->listItems;
    const bool listSettled = game->listSettled;
    const bool listRead = game->listRead;
    const bool promptRead = game->promptRead;
    shelltest::DestroyRunServices();
    platform::ThawClock();
    platform::SetBackendKind(platform::BackendKind::Null);
    HolmakGameHooks::Reset();
    ClearStartupRegistrations();
    std::filesystem::current_path(before);

    ASSERT_FALSE(failed);
    EXPECT_TRUE(promptShown);
    EXPECT_TRUE(readyAtPress);
    EXPECT_EQ(listItems, 3u) << "PlayGame, Options, Exit";
    EXPECT_TRUE(listSettled);
    ASSERT_TRUE(promptRead);
    // The scene is drawn: the 192 x 64 logo centred at (128, 88) of the
    // 256 x 240 scene, the press-start line at 168, both inside the screen.
    EXPECT_GT(LitPixels(prompt, Area{56, 50, 104, 78}, 80), 400) << "the logo";
    EXPECT_GT(LitPixels(prompt, Area{60, 80, 100, 88}, 80), 20) << "the press-start line";
    ASSERT_TRUE(listRead);
    framecheck::CompareWithReference(list, VOST_TEST_SOURCE_DIR, "title_list.bmp");
}
} // namespace
