// The title as the player sees it: Tolvent started on the real backend
// (Mesa's GL under SDL's offscreen driver) with the built packages, the
// title opened after the blank start-up splashes, its press-start prompt
// read and answered with Accept once its fade has run out, and the item
// list read once it has slid in. The back buffer is read at half size and
// compared with the pictures beside this file:
// - the prompt is not compared with a picture: it is counted, the logo's
//   lit pixels in the upper middle and the press-start line's below them;
// - "title_list.bmp": the panel of Play, Options and Exit;
// - the panel's rim, read at full size: on each of its four sides the line at
//   the edge is lighter than the panel a few pixels inside (on a 240-line
//   screen the rim is thinner than a pixel, and a side whose edge fell
//   between pixel centres lost it).
// Tolerance:
// at most 1% of the pixels may differ by more than 8 in a channel and 0.25%
// by more than 48 (another GL build rounds a little differently).
// VOST_UPDATE_REFERENCES=1 writes the references anew (look at them before
// checking them in); VOST_RENDER_DUMP=<folder> keeps what was read.
#include "FrameReadback.h"
#include "PictureRun.h"
#include "PictureWindow.h"
#include "PicturedGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/menus/GameMenusRegistration.h"
#include "game/menus/HolmakTitleMenu.h"
#include "game/world/WorldRegistration.h"

#include "foundation/VConfigVar.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuMgr.h"
#include "menus/VMenuUnderlay.h"
#include "renderer/VImage.h"
#include "screens/ScreenRegistration.h"
#include "shell/ConfigLookup.h"
#include "shell/StartupRegistrations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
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
int32_t Brightness(const VImagePixel& p)
{
    return std::max({p.red, p.green, p.blue});
}

// Mean brightness of the middle half of a row (or of a column).
float LineBrightness(const VImage& picture, bool row, int32_t at, int32_t from, int32_t to)
{
    const int32_t quarter = (to - from) / 4;
    int32_t sum = 0;
    int32_t n = 0;
    for (int32_t i = from + quarter; i < to - quarter; ++i)
    {
        sum += Brightness(row ? picture.GetPixel(i, at) : picture.GetPixel(at, i));
        ++n;
    }
    return n > 0 ? static_cast<float>(sum) / static_cast<float>(n) : 0.0f;
}

// How much lighter the lightest line within a pixel of one side's edge is
// than the panel 4 pixels further in. side: 0 left, 1 top, 2 right, 3 bottom;
// the panel in pixels, its far edges exclusive.
float RimContrast(const VImage& picture, const Area& panel, int side)
{
    const bool row = side == 1 || side == 3;
    const int32_t edge = side == 0 ? panel.x0 : side == 1 ? panel.y0 : side == 2 ? panel.x1 - 1 : panel.y1 - 1;
    const int32_t inward = side < 2 ? 1 : -1;
    const int32_t from = row ? panel.x0 : panel.y0;
    const int32_t to = row ? panel.x1 : panel.y1;
    const int32_t limit = row ? picture.height : picture.width;
    float rim = 0.0f;
    for (int32_t at = edge - 1; at <= edge + 1; ++at)
    {
        if (at >= 0 && at < limit)
        {
            rim = std::max(rim, LineBrightness(picture, row, at, from, to));
        }
    }
    return rim - LineBrightness(picture, row, edge + 4 * inward, from, to);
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

class PicturedTitle : public gametest::PicturedGame
{
public:
    PicturedTitle(VImage& prompt, VImage& list, VImage& fullList)
        : promptPicture(prompt), listPicture(list), fullListPicture(fullList)
    {
    }

    void registerConfigVars() override
    {
        PicturedGame::registerConfigVars();
        // Every frame lasts 1/64 s of game time however long it really took,
        // so the fade, the slide and the idle timer depend on frame counts only.
        FindConfigVar(HashedString::None(), Id("FixedEngineFPS"))->value.f = 64.0f;
        OnFrameRatesChanged();
    }
    void BeforeFrame() override
    {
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
            EndRun();
        }
    }
    void AfterRender() override
    {
        const int sinceTitle = titleFrame < 0 ? -1 : frame - titleFrame;
        if (sinceTitle == kPromptFrame)
        {
            const HolmakTitleMenu* title = Title();
            promptShown = title != nullptr && title->showingPrompt && title->IsInputReady();
            promptRead = ReadPicture(promptPicture);
        }
        if (sinceTitle == kListFrame)
        {
            const HolmakTitleMenu* title = Title();
            listItems = title != nullptr && !title->showingPrompt ? title->elements.count : 0;
            listSettled = title != nullptr && title->IsInputReady();
            listRead = ReadPicture(listPicture);
            fullListRead = framecheck::ReadBackBuffer(fullListPicture, framecheck::kPictureWidth, framecheck::kPictureHeight, 1);
            if (title != nullptr && title->underlays.count == 1)
            {
                // The panel's rectangle in menu units, in pixels of the screen.
                const VMenuUnderlay* panel = title->underlays[0];
                const float sx = static_cast<float>(framecheck::kPictureWidth) / 1024.0f;
                const float sy = static_cast<float>(framecheck::kPictureHeight) / 768.0f;
                panelPixels = Area{static_cast<int32_t>(std::lround(panel->left * sx)),
                                   static_cast<int32_t>(std::lround(panel->top * sy)),
                                   static_cast<int32_t>(std::lround((panel->left + panel->width) * sx)),
                                   static_cast<int32_t>(std::lround((panel->top + panel->height) * sy))};
            }
        }
    }
    static HolmakTitleMenu* Title()
    {
        VMenuMgr* menus = VMenuMgr::GetExisting();
        return menus != nullptr ? dynamic_cast<HolmakTitleMenu*>(menus->GetTopMenu()) : nullptr;
    }

    int titleFrame = -1;
    bool readyAtPress = false;
    bool promptShown = false;
    uint32_t listItems = 0;
    bool listSettled = false;
    bool listRead = false;
    bool promptRead = false;
    bool fullListRead = false;
    Area panelPixels{0, 0, 0, 0};
    VImage& promptPicture;
    VImage& listPicture;
    VImage& fullListPicture;
};

TEST(TitleMenuGlTest, TheListComesUpOverTheTitleFromThePrompt)
{
    if (!framecheck::OffscreenVideo())
    {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    VImage prompt;
    VImage list;
    VImage fullList;
    gametest::PictureRun run;
    // The world's hooks make the sprite quad the logo is drawn with.
    AddStartupRegistration(&RegisterGameWorldComponents);
    RegisterEngineScreens();
    InstallWorldHooks();
    InstallGameMenus();
    HolmakGameHooks::Get().queueStartupSequences = [](HolmakGame& game) { game.QueueStartupSequence(nullptr); };
    HolmakTitleMenu::ResetAttractRotation();

    auto* game = new PicturedTitle(prompt, list, fullList);
    ASSERT_TRUE(run.Play(game));
    const Area panel = game->panelPixels;
    EXPECT_TRUE(game->promptShown);
    EXPECT_TRUE(game->readyAtPress);
    EXPECT_EQ(game->listItems, 3u) << "PlayGame, Options, Exit";
    EXPECT_TRUE(game->listSettled);
    ASSERT_TRUE(game->promptRead);
    // The scene is drawn: the 192 x 64 logo centred at (128, 88) of the
    // 256 x 240 scene, the press-start line at 168, both inside the screen.
    EXPECT_GT(LitPixels(prompt, Area{56, 50, 104, 78}, 80), 400) << "the logo";
    EXPECT_GT(LitPixels(prompt, Area{60, 80, 100, 88}, 80), 20) << "the press-start line";
    ASSERT_TRUE(game->listRead);
    framecheck::CompareWithReference(list, VOST_TEST_SOURCE_DIR, "title_list.bmp");
    ASSERT_TRUE(game->fullListRead);
    if (const char* dump = std::getenv("VOST_RENDER_DUMP"))
    {
        fullList.SaveBMP((std::string(dump) + "/title_list_full.bmp").c_str());
    }
    ASSERT_GT(panel.x1 - panel.x0, 40) << "one panel behind the list";
    ASSERT_GT(panel.y1 - panel.y0, 40);
    const char* sides[] = {"left", "top", "right", "bottom"};
    for (int side = 0; side < 4; ++side)
    {
        EXPECT_GT(RimContrast(fullList, panel, side), 30.0f) << "the panel's " << sides[side] << " rim";
    }
}
} // namespace
