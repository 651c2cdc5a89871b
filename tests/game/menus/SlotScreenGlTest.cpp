// The save-slot screen as a player first sees it: Tolvent on the real
// backend (Mesa's GL under SDL's offscreen driver) with the built packages
// and no save anywhere, the title's prompt and then "PlayGame" accepted
// through the menu manager, and the screen read once its fade-in has run
// out, at full size:
// - "slot_screen_fresh.bmp": the three empty cards with the marker and the
//   prompts;
// - each card's frame stands whole inside the picture around its texts: the
//   cards were once placed by their top-left corners while sprites are drawn
//   centred, and above the world view's top, which cut them at the left and
//   the top;
// - each card's panel is dark under its light texts: before any campaign had
//   been read the card's subpalette was unknown and the panel came out white.
// Tolerance: at most 1% of the pixels may differ by more than 8 in a channel
// and 0.25% by more than 48. VOST_UPDATE_REFERENCES=1 writes the reference
// anew (look at it before checking it in); VOST_RENDER_DUMP=<folder> keeps
// what was read.
#include "FrameReadback.h"
#include "PictureRun.h"
#include "PictureWindow.h"
#include "PicturedGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/flow/ThreeSlotScreen.h"
#include "game/menus/HolmakTitleMenu.h"
#include "game/menus/TolventInstall.h"

#include "foundation/VConfigVar.h"
#include "menus/VMenuMgr.h"
#include "renderer/VImage.h"
#include "shell/ConfigLookup.h"
#include "shell/StartupRegistrations.h"
#include "shell/VSequenceMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Frames counted from the first one the title is on top.
constexpr int kPromptFrame = 100;            // the prompt's 1.5 s fade run out
constexpr int kListFrame = kPromptFrame + 64; // the 0.5 s slide of the list run out
constexpr int kSlotFrames = 64;               // the screen's 0.75 s fade-in run out
constexpr int kGiveUpFrame = 3000;

int32_t Brightness(const VImagePixel& p)
{
    return std::max({p.red, p.green, p.blue});
}

class PicturedSlots : public gametest::PicturedGame
{
public:
    explicit PicturedSlots(VImage& picture) : mPicture(picture) {}

    void registerConfigVars() override
    {
        PicturedGame::registerConfigVars();
        // Frame counts alone move the fades and the slide.
        FindConfigVar(HashedString::None(), Id("FixedEngineFPS"))->value.f = 64.0f;
        OnFrameRatesChanged();
        // The scene pixel for pixel: the default overscan drops whole columns
        // of a 320-pixel window.
        FindConfigVar(Id("CRT"), Id("Overscan"))->value.f = 1.0f;
    }
    void BeforeFrame() override
    {
        VMenuMgr* menus = VMenuMgr::GetExisting();
        auto* title = menus != nullptr ? dynamic_cast<HolmakTitleMenu*>(menus->GetTopMenu()) : nullptr;
        if (titleFrame < 0 && title != nullptr)
        {
            titleFrame = frame;
        }
        const int sinceTitle = titleFrame < 0 ? -1 : frame - titleFrame;
        // Accept on the prompt and then on "PlayGame", as the input step sends it.
        if ((sinceTitle == kPromptFrame || sinceTitle == kListFrame) && title != nullptr)
        {
            menus->SendCommand(MenuCommand::Accept);
        }
        VSequenceMgr* sequences = VSequenceMgr::GetInstance();
        if (slotFrame < 0 && sequences != nullptr && sequences->Contains(Id("Three Slot")))
        {
            slotFrame = frame;
        }
        if ((slotFrame >= 0 && frame > slotFrame + kSlotFrames) || frame == kGiveUpFrame)
        {
            EndRun();
        }
    }
    void AfterRender() override
    {
        if (slotFrame >= 0 && frame == slotFrame + kSlotFrames)
        {
            VSequenceMgr* sequences = VSequenceMgr::GetInstance();
            const auto* slots = dynamic_cast<ThreeSlotScreen*>(sequences->Find(Id("Three Slot")));
            emptyCards = 0;
            for (int32_t i = 0; slots != nullptr && i < ThreeSlotScreen::kSlots; ++i)
            {
                emptyCards += slots->GetSummary(i).HasData == 0 ? 1 : 0;
            }
            read = framecheck::ReadBackBuffer(mPicture, framecheck::kPictureWidth, framecheck::kPictureHeight, 1);
        }
    }

    int titleFrame = -1;
    int slotFrame = -1;
    int emptyCards = -1;
    bool read = false;

private:
    VImage& mPicture;
};

TEST(SlotScreenGlTest, AFreshStartShowsThreeWholeDarkCards)
{
    if (!framecheck::OffscreenVideo())
    {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    VImage picture;
    bool failed = true;
    int slotFrame = -1;
    int emptyCards = -1;
    bool read = false;
    {
        gametest::PictureRun run;
        InstallTolvent();
        HolmakGameHooks::Get().queueStartupSequences = [](HolmakGame& game) { game.QueueStartupSequence(nullptr); };
        HolmakTitleMenu::ResetAttractRotation();
        auto* game = new PicturedSlots(picture);
        failed = !run.Play(game);
        slotFrame = game->slotFrame;
        emptyCards = game->emptyCards;
        read = game->read;
    }
    ASSERT_FALSE(failed);
    ASSERT_GE(slotFrame, 0) << "\"PlayGame\" never opened the save-slot screen";
    EXPECT_EQ(emptyCards, 3);
    ASSERT_TRUE(read);
    framecheck::CompareWithReference(picture, VOST_TEST_SOURCE_DIR, "slot_screen_fresh.bmp");

    // Card i's 192 x 48 frame stands with its top-left corner at (48, 32 + 56 i)
    // of the 256 x 240 screen, which the picture shows pixel for pixel 32
    // columns in from its left: a grey frame line two pixels in from each
    // edge, around a dark panel with the card's first text row 8 lines down.
    constexpr int32_t kLeft = 32 + 48;
    for (int32_t card = 0; card < ThreeSlotScreen::kSlots; ++card)
    {
        SCOPED_TRACE("card " + std::to_string(card + 1));
        const int32_t top = 32 + 56 * card;
        const auto at = [&](int32_t x, int32_t y) { return Brightness(picture.GetPixel(kLeft + x, top + y)); };
        EXPECT_GT(at(2, 24), 60) << "the frame's left side";
        EXPECT_GT(at(189, 24), 60) << "the frame's right side";
        EXPECT_GT(at(96, 2), 60) << "the frame's top";
        EXPECT_GT(at(96, 45), 60) << "the frame's bottom";
        EXPECT_LT(at(-2, 24), 16) << "the screen's black left of the card";
        EXPECT_LT(at(96, -2), 16) << "the screen's black above the card";
        // The panel is dark, so the light texts read on it.
        EXPECT_LT(at(96, 30), 40) << "the card's panel";
        int32_t lit = 0;
        for (int32_t y = 8; y < 16; ++y)
        {
            for (int32_t x = 8; x < 56; ++x)
            {
                lit += at(x, y) > 160 ? 1 : 0;
            }
        }
        EXPECT_GT(lit, 20) << "the slot's name on the card";
    }
}
} // namespace
