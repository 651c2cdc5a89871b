// The demo idle prompt as the player sees it: the game started on the real
// backend (Mesa's GL under SDL's offscreen driver) with the built packages,
// the prompt opened over the running game as the idle component opens it
// (the default time, with "Keep playing"), read once it has come in, then
// closed and opened as the developer keys open it (5.99 s, no button) and
// read again. The back buffer is read at half size and compared with the
// pictures beside this file:
// - "demo_idle.bmp": "Keep playing" over "Back to the title in 15";
// - "demo_idle_locked.bmp": "Back to the title in 5" alone.
// Tolerance (framecheck): at most 1% of the pixels may differ by more than 8
// in a channel and 0.25% by more than 48, as another GL build rounds a little
// differently. VOST_UPDATE_REFERENCES=1 writes the references anew (look at
// them before checking them in); VOST_RENDER_DUMP=<folder> keeps what was read.
#include "FrameReadback.h"
#include "PictureRun.h"
#include "PictureWindow.h"
#include "PicturedGame.h"
#include "game/menus/DemoIdleMenu.h"

#include "foundation/VConfigVar.h"
#include "menus/VMenuLabel.h"
#include "menus/VMenuMgr.h"
#include "renderer/VImage.h"
#include "screens/ScreenRegistration.h"
#include "shell/ConfigLookup.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr int kOpenFrame = 360; // past the start-up throttle
constexpr int kReadFrame = kOpenFrame + 45;
constexpr int kLockedOpenFrame = kReadFrame + 30;
constexpr int kLockedReadFrame = kLockedOpenFrame + 45;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

struct Reading
{
    bool read = false;
    bool onTop = false;
    std::string countdown;
    uint32_t elements = 0;
};

class IdlePromptGame : public gametest::PicturedGame
{
public:
    IdlePromptGame(VImage& idle, VImage& locked) : idlePicture(idle), lockedPicture(locked) {}

    VMenu* CreateTitleMenu() override { return nullptr; }
    void registerConfigVars() override
    {
        PicturedGame::registerConfigVars();
        // The plain picture behind the prompt: no film grain or glow to vary.
        FindConfigVar(HashedString::None(), Id("HighPerfMode"))->value.b = false;
        FindConfigVar(Id("CRT"), Id("Sim"))->value.b = false;
        // Every frame lasts 1/64 s of game time however long it really took,
        // so the count-down depends on frame counts only.
        FindConfigVar(HashedString::None(), Id("FixedEngineFPS"))->value.f = 64.0f;
        OnFrameRatesChanged();
    }
    void BeforeFrame() override
    {
        VMenuMgr* menus = VMenuMgr::GetInstance();
        if (frame == kOpenFrame)
        {
            Open(new DemoIdleMenu(0.0f, false));
        }
        if (frame == kLockedOpenFrame)
        {
            // As the developer keys do: every menu closed first.
            menus->CloseAll(VMenuMgr::kBackward);
            Open(new DemoIdleMenu(5.99f, true));
        }
        if (frame == kLockedReadFrame + 1)
        {
            EndRun();
        }
    }
    void AfterRender() override
    {
        if (frame == kReadFrame)
        {
            Read(idle, idlePicture);
        }
        if (frame == kLockedReadFrame)
        {
            Read(locked, lockedPicture);
        }
    }

    static void Open(VMenu* menu)
    {
        if (!VMenuMgr::GetInstance()->OpenMenu(menu))
        {
            delete menu;
        }
    }
    void Read(Reading& into, VImage& picture)
    {
        const auto* prompt = dynamic_cast<const DemoIdleMenu*>(VMenuMgr::GetInstance()->GetTopMenu());
        into.onTop = prompt != nullptr && VMenuMgr::GetInstance()->transition == VMenuMgr::kIdle;
        if (prompt != nullptr)
        {
            const VString& text = prompt->GetCountdownLabel()->GetText();
            into.countdown.assign(text.GetText(), static_cast<size_t>(text.GetLength()));
            into.elements = prompt->elements.count;
        }
        into.read = ReadPicture(picture);
    }

    Reading idle;
    Reading locked;
    VImage& idlePicture;
    VImage& lockedPicture;
};

TEST(DemoIdleMenuGlTest, ThePromptShowsItsCountDownWithAndWithoutKeepPlaying)
{
    if (!framecheck::OffscreenVideo())
    {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    VImage idlePicture;
    VImage lockedPicture;
    gametest::PictureRun run;
    RegisterEngineScreens();
    auto* game = new IdlePromptGame(idlePicture, lockedPicture);
    ASSERT_TRUE(run.Play(game));
    const Reading& idle = game->idle;
    const Reading& locked = game->locked;
    EXPECT_TRUE(idle.onTop);
    EXPECT_EQ(idle.countdown, "Back to the title in 15");
    EXPECT_EQ(idle.elements, 2u) << "Keep playing and the count-down";
    ASSERT_TRUE(idle.read);
    framecheck::CompareWithReference(idlePicture, VOST_TEST_SOURCE_DIR, "demo_idle.bmp");
    EXPECT_TRUE(locked.onTop);
    EXPECT_EQ(locked.countdown, "Back to the title in 5");
    EXPECT_EQ(locked.elements, 1u) << "the count-down alone";
    ASSERT_TRUE(locked.read);
    framecheck::CompareWithReference(lockedPicture, VOST_TEST_SOURCE_DIR, "demo_idle_locked.bmp");
}
} // namespace
