// Video options: game resolution, full-screen as a display-covering
// borderless window, the nested-call guard, size checks, resolution texts,
// the cursor in game pixels and the display-mode list.
#include "VideoTestSupport.h"

#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "platform/null/NullWindow.h"
#include "shell/ConfigLookup.h"
#include "shell/VListener.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace videotest;

namespace
{

// Holds the set-up shared by the tests below. It registers no variables and opens no window: a
// test calls RegisterVideoVars with its own start size first, and GiveWindow when it needs a
// window to look at. Tests without one read the figures UpdateVideoMode works out.
class VideoOptionsTest : public ::testing::Test
{
protected:
    VideoFixture fx;
    // Refers into fx, so it has to stay declared after it; members are initialised in declaration
    // order.
    VBaseGame& game = fx.game;
};

TEST_F(VideoOptionsTest, WindowedSizeEqualToTheDisplayTurnsFullscreenOn)
{
    RegisterVideoVars(1024, 768, false);
    platform::NullWindow* window = fx.GiveWindow();

    // The arguments are width, height, VSync and full-screen, then FXAA as the fifth. Full-screen
    // is passed as false, yet 1920x1080 equals the fixture's display, so the call turns it on and
    // stores no size: the full-screen pair stays -1 and the windowed pair keeps 1024x768 for the
    // way back.
    game.SetAllVideoOptions(1920, 1080, true, false, 0, 0);

    EXPECT_TRUE(VideoBool("Fullscreen"));
    EXPECT_EQ(VideoInt("WidthFullscreen"), -1);
    EXPECT_EQ(VideoInt("HeightFullscreen"), -1);
    EXPECT_EQ(VideoInt("WidthWindowed"), 1024);
    EXPECT_EQ(VideoInt("HeightWindowed"), 768);
    // A borderless window covering the display; the back buffer is the display.
    EXPECT_FALSE(window->IsBordered());
    EXPECT_EQ(window->GetClientRect(), (platform::WindowRect{0, 0, 1920, 1080}));
    EXPECT_EQ(game.GetBackBufferWidth(), 1920);
    EXPECT_EQ(game.GetBackBufferHeight(), 1080);
    EXPECT_TRUE(window->IsVisible());
}

TEST_F(VideoOptionsTest, FullscreenAtASmallerSizeKeepsTheDisplaySizedBackBuffer)
{
    RegisterVideoVars(1024, 768, false);
    platform::NullWindow* window = fx.GiveWindow();

    // With full-screen asked for, the size goes to the full-screen pair and becomes the game's
    // resolution. The window and the back buffer still take the display's 1920x1080, so the
    // 1280x720 picture is scaled up by 1.5.
    game.SetAllVideoOptions(1280, 720, true, true, 0, 0);

    EXPECT_EQ(VideoInt("WidthFullscreen"), 1280);
    EXPECT_EQ(VideoInt("HeightFullscreen"), 720);
    EXPECT_EQ(game.GetChosenWidth(), 1280);
    EXPECT_EQ(game.GetGameWidth(), 1280);
    EXPECT_EQ(game.GetBackBufferWidth(), 1920);
    EXPECT_EQ(game.GetBackBufferHeight(), 1080);
    EXPECT_EQ(window->GetClientRect(), (platform::WindowRect{0, 0, 1920, 1080}));
}

TEST_F(VideoOptionsTest, FullscreenFollowingTheDisplayUsesItsSize)
{
    // Full-screen starts on while both full-screen sizes are registered as -1, which means the
    // display's own size is used.
    RegisterVideoVars(1024, 768, true);
    fx.GiveWindow();
    game.UpdateVideoMode();
    EXPECT_EQ(game.GetChosenWidth(), 1920);
    EXPECT_EQ(game.GetChosenHeight(), 1080);
    EXPECT_EQ(game.GetBackBufferWidth(), 1920);
}

TEST_F(VideoOptionsTest, ToggleTwiceRestoresTheFramedWindowAtTheWindowedSize)
{
    RegisterVideoVars(800, 600, false);
    platform::NullWindow* window = fx.GiveWindow();
    // GiveWindow makes a 640x480 window, so the config has to be applied once to give the first
    // toggle an 800x600 framed window to start from.
    game.ApplyVideoConfig();
    ASSERT_TRUE(window->IsBordered());
    ASSERT_EQ(window->GetClientRect().Width(), 800);

    game.ToggleFullscreen();
    EXPECT_TRUE(VideoBool("Fullscreen"));
    EXPECT_FALSE(window->IsBordered());
    EXPECT_EQ(window->GetClientRect().Width(), 1920);

    // The second toggle has to find the size in the windowed variables, which the first one must
    // have left at 800x600.
    game.ToggleFullscreen();
    EXPECT_FALSE(VideoBool("Fullscreen"));
    EXPECT_TRUE(window->IsBordered());
    EXPECT_EQ(window->GetClientRect().Width(), 800);
    EXPECT_EQ(window->GetClientRect().Height(), 600);
    EXPECT_EQ(game.GetGameWidth(), 800);
    // Coming back from full-screen centres the framed window.
    EXPECT_EQ(window->GetClientRect().left, (1920 - 800) / 2);
    EXPECT_EQ(window->GetClientRect().top, (1080 - 600) / 2);
}

// One row of the resolution table: the first five fields are written to the Video variables, the
// last two are the game resolution expected from them.
struct ResolutionCase
{
    int32_t width;
    int32_t height;
    // A value of 1 swaps width and height; 0 and 2 leave them as they are.
    int32_t tate;
    // Divides both sides. The 0.5 row shows that a value below 1 does not enlarge the picture.
    float pixelSize;
    // Width divided by height to hold the picture to; 0 keeps the shape of the window.
    float ratio;
    int32_t gameWidth;
    int32_t gameHeight;
};

// VideoOptionsTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class GameResolutionTest : public VideoOptionsTest, public ::testing::WithParamInterface<ResolutionCase>
{
};

TEST_P(GameResolutionTest, FollowsTatePixelSizeAndAspect)
{
    const ResolutionCase& c = GetParam();
    RegisterVideoVars(c.width, c.height, false);
    SetVideoInt("Tate", c.tate);
    SetVideoFloat("PixelSize", c.pixelSize);
    SetVideoFloat("FixedAspectRatio", c.ratio);
    // The variables above were written directly, which runs no callback, so the mode has to be
    // worked out again here.
    game.UpdateVideoMode();
    EXPECT_EQ(game.GetGameWidth(), c.gameWidth);
    EXPECT_EQ(game.GetGameHeight(), c.gameHeight);
    EXPECT_FLOAT_EQ(game.GetAspect(), static_cast<float>(c.gameWidth) / static_cast<float>(c.gameHeight));
    // The back buffer is never turned or scaled.
    EXPECT_EQ(game.GetBackBufferWidth(), c.width);
    EXPECT_EQ(game.GetBackBufferHeight(), c.height);
}

// Worked rows: 1280x720 turned is 720x1280, and pixel size 2 halves that to 360x640. At ratio
// 1.3333 a 1280x720 window is too wide, so the width becomes 720 * 1.3333 = 959.98, rounded to
// 960; 800x800 is too narrow, so the height becomes 800 / 1.3333, about 600. A side that would
// round to 0, such as 100 / 1.0e9, is held at 1.
INSTANTIATE_TEST_SUITE_P(Cases, GameResolutionTest,
                         ::testing::Values(ResolutionCase{1280, 720, 0, 1.0f, 0.0f, 1280, 720},
                                           ResolutionCase{1280, 720, 1, 1.0f, 0.0f, 720, 1280},
                                           ResolutionCase{1280, 720, 1, 2.0f, 0.0f, 360, 640},
                                           ResolutionCase{1280, 720, 2, 1.0f, 0.0f, 1280, 720},
                                           ResolutionCase{1280, 720, 0, 1.0f, 1.3333f, 960, 720},
                                           ResolutionCase{800, 800, 0, 1.0f, 1.3333f, 800, 600},
                                           ResolutionCase{1280, 720, 0, 0.5f, 0.0f, 1280, 720},
                                           // Never a picture without area.
                                           ResolutionCase{2, 2, 0, 3.0f, 0.0f, 1, 1},
                                           ResolutionCase{100, 100, 0, 1.0f, 1.0e9f, 100, 1}));

// The frame maps a 4:3 area of 1024x768 units, with its origin in the centre, onto the game
// picture; hence the unit sizes 1/512 and 1/384, each a share of half the picture.
TEST_F(VideoOptionsTest, FourByThreeUsesTheWideBranch)
{
    RegisterVideoVars(1024, 768, false);
    game.UpdateVideoMode();
    const VFrame43& f = game.GetFrame43();
    EXPECT_FLOAT_EQ(f.unitSizeX, 1.0f / 512.0f);
    EXPECT_FLOAT_EQ(f.unitSizeY, 1.0f / 384.0f);
    // Checked with a tolerance because EXPECT_FLOAT_EQ allows only 4 units in the last place,
    // which is next to nothing around zero. The vertical margin has to be exactly 0.
    EXPECT_NEAR(f.marginX, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(f.marginY, 0.0f);
    EXPECT_NEAR(f.offsetX, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(f.unitsPerPixelX, 1.0f);

    SetVideoInt("WidthWindowed", 1280);
    SetVideoInt("HeightWindowed", 720);
    game.UpdateVideoMode();
    // At 1280x720 the 4:3 area is 720 * 4 / 3 = 960 wide, which leaves (1280 - 960) / 2 = 160
    // pixels on either side. As a share of the half width that is 160 / 640 = 0.25.
    EXPECT_FLOAT_EQ(game.GetFrame43().offsetX, -160.0f);
    EXPECT_FLOAT_EQ(game.GetFrame43().marginX, 0.25f);

    SetVideoInt("WidthWindowed", 600);
    SetVideoInt("HeightWindowed", 800);
    game.UpdateVideoMode();
    // A picture narrower than 4:3 keeps the full width, so the horizontal unit does not change.
    // The area is 600 * 3 / 4 = 450 high, and the 350 pixels left over are split above and below,
    // giving an offset of -175.
    EXPECT_FLOAT_EQ(game.GetFrame43().unitSizeX, 1.0f / 512.0f);
    EXPECT_FLOAT_EQ(game.GetFrame43().offsetY, -(800.0f - 450.0f) / 2.0f);
}

// Counts how often the video options are applied through a callback.
int gNestedCalls = 0;
// Put in place of an option's callback. It counts before it calls back into the game, so the count
// shows that the callback ran even though the nested apply is ignored.
void NestedApply()
{
    ++gNestedCalls;
    VBaseGame::GetInstance()->ApplyVideoConfig();
}

TEST_F(VideoOptionsTest, ACallbackInsideARunningCallDoesNothing)
{
    RegisterVideoVars(1024, 768, false);
    platform::NullWindow* window = fx.GiveWindow();
    // Replaces the callback RegisterVideoVars installed. Full-screen gets the same one, but its
    // value stays false in the call below, so it adds nothing to the count.
    FindConfigVar(Id("Video"), Id("VSync"))->callback = &NestedApply;
    FindConfigVar(Id("Video"), Id("Fullscreen"))->callback = &NestedApply;

    game.SetAllVideoOptions(800, 600, false, false, 9, 0);

    EXPECT_EQ(gNestedCalls, 1); // VSync changed; its nested apply was ignored
    EXPECT_FALSE(VideoBool("VSync"));
    // The call passed 9; the value is held to 4 before it is stored.
    EXPECT_EQ(VideoInt("FXAA"), 4);
    EXPECT_EQ(VideoInt("WidthWindowed"), 800);
    EXPECT_EQ(window->GetClientRect().Width(), 800);
    // The outer call must not leave callbacks deferred once it returns.
    EXPECT_FALSE(VConfigVarMgr::GetInstance()->GetDeferCallbacks());
    // The counter outlives the test, so it is zeroed for a repeated run in the same process. The
    // checks above are EXPECTs, so this line is reached even when one of them fails.
    gNestedCalls = 0;
}

TEST_F(VideoOptionsTest, SizesWithoutAreaOrBeyondTheDisplayAreRefused)
{
    RegisterVideoVars(1024, 768, false);
    platform::NullWindow* window = fx.GiveWindow();
    game.ApplyVideoConfig();
    // Covers zero and negative sides, then one pixel too many in each direction: 1921x1080 and
    // 1920x1081 both fail, so each side is checked on its own. A refused size must leave the
    // variables, the window and the game resolution alone.
    for (auto [w, h] : std::vector<std::pair<int32_t, int32_t>>{
             {0, 0}, {0, 600}, {800, -1}, {1921, 1080}, {1920, 1081}, {100000, 100000}})
    {
        game.SetAllVideoOptions(w, h, true, false, 0, 0);
        EXPECT_EQ(VideoInt("WidthWindowed"), 1024) << w << "x" << h;
        EXPECT_EQ(VideoInt("HeightWindowed"), 768) << w << "x" << h;
        EXPECT_EQ(window->GetClientRect().Width(), 1024);
        EXPECT_EQ(game.GetGameWidth(), 1024);
    }
    // A damaged configured size falls back to the default window size.
    SetVideoInt("WidthWindowed", 0);
    SetVideoInt("HeightWindowed", 0);
    // Both windowed variables are 0 at this point, so the 1024x768 expected below cannot be read
    // from them.
    game.UpdateVideoMode();
    EXPECT_EQ(game.GetChosenWidth(), 1024);
    EXPECT_EQ(game.GetChosenHeight(), 768);
}

TEST_F(VideoOptionsTest, ApplyResolutionKeepsTheOtherOptions)
{
    RegisterVideoVars(1024, 768, false);
    SetVideoInt("FXAA", 3);
    fx.GiveWindow();
    // Takes just a size, so the FXAA value written above has to be carried through the call
    // unchanged.
    game.ApplyResolution(640, 480);
    EXPECT_EQ(VideoInt("WidthWindowed"), 640);
    EXPECT_EQ(VideoInt("FXAA"), 3);
    EXPECT_FALSE(VideoBool("Fullscreen"));
}

// One text and its outcome. The sizes are compared only when ok is true; the 0, 0 in the refused
// rows is not checked.
struct ParseCase
{
    const char* text;
    bool ok;
    int32_t width;
    int32_t height;
};

class ParseResolutionTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseResolutionTest, AcceptsTheListedForms)
{
    const ParseCase& c = GetParam();
    // No row expects -7, so an accepted text that left an output unwritten would be noticed.
    int32_t w = -7;
    int32_t h = -7;
    EXPECT_EQ(VBaseGame::ParseResolution(c.text, w, h), c.ok) << c.text;
    if (c.ok)
    {
        EXPECT_EQ(w, c.width) << c.text;
        EXPECT_EQ(h, c.height) << c.text;
    }
}

// Two numbers with one separator between them: x, X, a space or the byte 0xD7. A space may follow
// the x but not precede it, because in "640 x 480" the space is already the separator and a digit
// has to come next. Text after the second number is ignored, and a number too large for int32_t is
// refused. The split literals stop the hex escape from swallowing the digits behind it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseResolutionTest,
    ::testing::Values(ParseCase{"640x480", true, 640, 480}, ParseCase{"1280x720", true, 1280, 720},
                      ParseCase{"1280X720", true, 1280, 720}, ParseCase{"1280 720", true, 1280, 720},
                      ParseCase{"1280x 720", true, 1280, 720},
                      ParseCase{"1280\xD7"
                                "720",
                                true, 1280, 720},
                      ParseCase{"640x480 and more", true, 640, 480}, ParseCase{"640 x 480", false, 0, 0},
                      ParseCase{"x720", false, 0, 0}, ParseCase{"1280-720", false, 0, 0},
                      ParseCase{"1280xx720", false, 0, 0}, ParseCase{"1280", false, 0, 0},
                      ParseCase{"", false, 0, 0}, ParseCase{"1280x", false, 0, 0},
                      ParseCase{"99999999999x480", false, 0, 0}, ParseCase{"640x99999999999", false, 0, 0},
                      ParseCase{"\x7F"
                                "640x480",
                                false, 0, 0}));

// A null text is refused with false, like a text without a resolution.
TEST(ParseResolutionNull, RefusesNoText)
{
    int32_t w = 0;
    int32_t h = 0;
    EXPECT_FALSE(VBaseGame::ParseResolution(nullptr, w, h));
}

TEST_F(VideoOptionsTest, CursorToGameFollowsRotationAndPixelSize)
{
    RegisterVideoVars(1280, 720, false);
    platform::NullWindow* window = fx.GiveWindow();
    game.ApplyVideoConfig();
    window->WarpCursor(1280, 0); // top-right corner
    float x = 0.0f;
    float y = 0.0f;
    game.CursorToGame(x, y);
    EXPECT_FLOAT_EQ(x, 1280.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);

    SetVideoFloat("PixelSize", 2.0f);
    game.UpdateVideoMode();
    // The cursor has not moved; the pixel size alone turns 1280 into 1280 / 2 = 640.
    game.CursorToGame(x, y);
    EXPECT_FLOAT_EQ(x, 640.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);

    // A quarter turn: (x, y) about the centre becomes (y, -x).
    SetVideoFloat("PixelSize", 1.0f);
    SetVideoInt("Tate", 1);
    game.UpdateVideoMode();
    // The expected values below add half the turned game size, 360 and 640, so they hold only if
    // the turn took effect. The corner lies at (640, -360) from the centre, becomes (-360, -640)
    // and lands on (0, 0).
    ASSERT_EQ(game.GetGameWidth(), 720);
    game.CursorToGame(x, y);
    EXPECT_FLOAT_EQ(x, -360.0f + 360.0f);
    EXPECT_FLOAT_EQ(y, -640.0f + 640.0f);
}

TEST_F(VideoOptionsTest, CursorToGameUndoesTheFullscreenBars)
{
    // 1280x720 shown full-screen on 1920x1080: same aspect, a plain scale.
    RegisterVideoVars(1024, 768, true);
    SetVideoInt("WidthFullscreen", 1280);
    SetVideoInt("HeightFullscreen", 720);
    platform::NullWindow* window = fx.GiveWindow();
    game.ApplyVideoConfig();
    // The display is 1.5 times the game size in both directions, so 960 / 1.5 = 640 and 540 / 1.5
    // = 360, the centre of both.
    window->WarpCursor(960, 540);
    float x = 0.0f;
    float y = 0.0f;
    game.CursorToGame(x, y);
    EXPECT_NEAR(x, 640.0f, 1e-3f);
    EXPECT_NEAR(y, 360.0f, 1e-3f);
}

// Records the resize calls it gets. Creating one is enough to register it with the game, and
// destroying it takes it out again, so the tests never register by hand.
class CountingListener : public VListener
{
public:
    void OnResize(int32_t width, int32_t height) override
    {
        calls.push_back({width, height});
        // Noted before the delete below, so the shared order list shows this listener ahead of
        // those told after it.
        order.push_back(this);
        if (deleteOnResize != nullptr)
        {
            delete deleteOnResize;
            // Cleared so that a second resize does not delete the same listener twice.
            deleteOnResize = nullptr;
        }
    }
    std::vector<std::pair<int32_t, int32_t>> calls;
    // Deleted by OnResize, so it has to come from new and must not be deleted by the test as well.
    CountingListener* deleteOnResize = nullptr;
    // Shared by all instances and kept between tests, so a test clears it first. The pointers are
    // compared, not followed, as some may already be gone.
    static std::vector<CountingListener*> order;
};
std::vector<CountingListener*> CountingListener::order;

TEST_F(VideoOptionsTest, ListenersHearTheGameResolutionInRegistrationOrder)
{
    RegisterVideoVars(1280, 720, false);
    SetVideoInt("Tate", 1);
    SetVideoFloat("PixelSize", 2.0f);
    CountingListener::order.clear();
    CountingListener first;
    CountingListener second;
    // Registered third and removed at once, to show that the count drops back to 2 and that the
    // walk does not reach it.
    auto* gone = new CountingListener();
    delete gone;
    EXPECT_EQ(game.GetResolutionListeners().count, 2u);

    game.UpdateVideoMode();

    ASSERT_EQ(CountingListener::order.size(), 2u);
    EXPECT_EQ(CountingListener::order[0], &first);
    EXPECT_EQ(CountingListener::order[1], &second);
    // Listeners get the final game resolution: 1280x720 turned to 720x1280, then halved.
    EXPECT_EQ(first.calls[0], (std::pair<int32_t, int32_t>{360, 640}));
}

TEST_F(VideoOptionsTest, AListenerDestroyedDuringTheWalkIsNotTold)
{
    RegisterVideoVars(1280, 720, false);
    CountingListener::order.clear();
    CountingListener first;
    auto* second = new CountingListener();
    CountingListener third;
    // The first listener deletes the second while the game is walking the list. The walk has to
    // skip the removed entry and still reach the third.
    first.deleteOnResize = second;

    game.UpdateVideoMode();

    ASSERT_EQ(CountingListener::order.size(), 2u);
    EXPECT_EQ(CountingListener::order[0], &first);
    EXPECT_EQ(CountingListener::order[1], &third);
    EXPECT_EQ(game.GetResolutionListeners().count, 2u);
}

TEST_F(VideoOptionsTest, FullscreenTestReadsTheDisplayFreshUnlessTheCacheIsAsked)
{
    RegisterVideoVars(1280, 720, false);
    fx.GiveWindow();
    game.UpdateVideoMode();
    ASSERT_EQ(game.GetGameWidth(), 1280);
    ASSERT_EQ(game.GetGameHeight(), 720);
    // The display changed to the game's size after the monitor was cached.
    const std::vector<platform::NullDisplay> displays = platform::GetNullDisplays();
    // The cached monitor still says 1920x1080, so the cached test answers false for a 1280x720
    // game; the fresh one sees a display of just that size and answers true.
    platform::SetNullDisplays({{{0, 0, 1280, 720}, {{1280, 720, 32, 60}}}});
    EXPECT_FALSE(game.IsFullscreen(true));
    EXPECT_TRUE(game.IsFullscreen(false));
    platform::SetNullDisplays(displays);
}

TEST_F(VideoOptionsTest, DisplayModesAreDistinctAndSorted)
{
    // Out of order on purpose, with 1280x720 three times at different depths and rates and 800x600
    // twice. Depth and rate do not count: the 16-bit 1024x600 is listed too. The result is sorted
    // by width, then by height, so 1280x720 comes before 1280x800.
    platform::SetNullDisplays({{{0, 0, 1920, 1080},
                                {{1280, 800, 32, 60},
                                 {1280, 720, 32, 60},
                                 {1024, 600, 16, 60},
                                 {800, 600, 32, 60},
                                 {1280, 720, 32, 144},
                                 {1280, 720, 16, 60},
                                 {800, 600, 32, 60},
                                 {1920, 1080, 32, 60}}}});
    VArray<VDisplaySize> list;
    VBaseGame::EnumerateDisplayModes(list);
    const std::vector<VDisplaySize> expected = {
        {800, 600}, {1024, 600}, {1280, 720}, {1280, 800}, {1920, 1080}};
    ASSERT_EQ(list.count, expected.size());
    for (uint32_t i = 0; i < list.count; ++i)
    {
        EXPECT_EQ(list[i], expected[i]) << i;
    }

    // Appends without emptying and keeps the whole list distinct.
    VBaseGame::EnumerateDisplayModes(list);
    EXPECT_EQ(list.count, expected.size());

    // Without a display the call adds nothing.
    platform::SetNullDisplays({});
    VArray<VDisplaySize> none;
    VBaseGame::EnumerateDisplayModes(none);
    EXPECT_EQ(none.count, 0u);
}

} // namespace
