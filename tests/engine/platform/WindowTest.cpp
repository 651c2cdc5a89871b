/*
 * Tests windows on the null backend, where user input is simulated, and on SDL windows when
 * VOST_TEST_HAVE_SDL is defined. A test usually causes something, calls PumpWindowEvents so that
 * pending input reaches each window's queue, and reads the queue with Drain or PollEvent. Some
 * null calls, such as Maximize and SimulateFocus, queue their events without a pump. The backend
 * kind, the display list and the scripted run limit are shared by the whole process, so tests that
 * change them put them back.
 */
#include "platform/Window.h"
#include "platform/Backend.h"
#include "platform/WindowSizeMoveTracker.h"
#include "platform/null/NullFrameLimit.h"
#include "platform/null/NullWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace platform;

namespace
{
// Reading empties the queue, so a later call returns just what arrived in between. Tests that need
// sizes or flags poll the events themselves.
std::vector<WindowEventKind> Drain(Window& w)
{
    std::vector<WindowEventKind> kinds;
    WindowEvent e;
    while (w.PollEvent(e))
    {
        kinds.push_back(e.kind);
    }
    return kinds;
}

// The cast holds only while the null backend is selected, which is why the SDL fixture switches
// back in TearDown. Ownership moves from the base pointer to the returned one.
std::unique_ptr<NullWindow> MakeNull(const WindowDesc& desc = {})
{
    auto w = CreateWindow(desc);
    return std::unique_ptr<NullWindow>(static_cast<NullWindow*>(w.release()));
}
} // namespace

TEST(WindowSizeMoveTracker, StretchEndsAfterQuietPeriodWithoutButton)
{
    WindowSizeMoveTracker t(100);
    // 100 is the quiet time that must pass after the last change before a stretch may end.
    EXPECT_TRUE(t.OnUserChange(1000));
    EXPECT_FALSE(t.OnUserChange(1050));  // same stretch
    EXPECT_FALSE(t.Update(1100, false)); // 50 ms after the last change
    EXPECT_FALSE(t.Update(1300, true));  // button still held: the drag goes on
    // Same moment as the call above, 250 after the last change at 1050. The held button was the
    // one thing that kept the stretch open.
    EXPECT_TRUE(t.Update(1300, false));
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.Update(2000, false)); // ends once
    EXPECT_TRUE(t.OnUserChange(2000));   // a new stretch
}

TEST(NullWindow, CreatedFromDescriptionAndCentred)
{
    WindowDesc d;
    d.title = "Tolvent";
    d.width = 640;
    d.height = 480;
    d.centered = true;
    d.bordered = false;
    auto w = MakeNull(d);
    // Centred on a 1920x1080 display: left is (1920 - 640) / 2 = 640 and top is (1080 - 480) / 2 =
    // 300. Adding the size gives 1280 and 780.
    EXPECT_EQ(w->GetClientRect(), (WindowRect{640, 300, 1280, 780}));
    EXPECT_EQ(w->GetFrameRect(), w->GetClientRect()); // borderless: no frame
    EXPECT_FALSE(w->IsVisible());
    EXPECT_EQ(w->GetTitle(), "Tolvent");
    w->Show();
    w->SetBordered(true);
    EXPECT_TRUE(w->IsVisible());
    // The border adds a frame above the client area, so the frame's top has the smaller y.
    EXPECT_LT(w->GetFrameRect().top, w->GetClientRect().top);
}

TEST(NullWindow, UserResizeIsBracketedByDerivedSizeMoveEvents)
{
    auto w = MakeNull();
    // The held button keeps the stretch open through the 1000 that pass below, so no end event may
    // show up in the first pump.
    w->SetMouseButtonHeld(true);
    w->SimulateUserResize(700, 500);
    w->AdvanceTime(50);
    w->SimulateUserResize(800, 600);
    w->AdvanceTime(1000);
    ASSERT_TRUE(PumpWindowEvents());
    // Two resizes 50 apart belong to one stretch, hence a single begin event.
    EXPECT_EQ(Drain(*w), (std::vector<WindowEventKind>{WindowEventKind::SizeMoveBegin,
                                                       WindowEventKind::Resized, WindowEventKind::Resized}));
    w->SetMouseButtonHeld(false);
    // No new resize is needed: the pump itself notices that the button is up and the quiet time is
    // over.
    PumpWindowEvents();
    WindowEvent e;
    ASSERT_TRUE(w->PollEvent(e));
    EXPECT_EQ(e.kind, WindowEventKind::SizeMoveEnd);
    // The end event carries the final size, so a listener can wait for it and rebuild once.
    EXPECT_EQ(e.width, 800);
    EXPECT_EQ(e.height, 600);
    EXPECT_FALSE(w->PollEvent(e));
}

TEST(NullWindow, ProgramResizeIsNoUserStretch)
{
    auto w = MakeNull();
    w->Resize(1024, 768);
    w->Move(10, 20);
    // Long enough for a stretch to end, so a wrongly started one would show its events in the pump
    // that follows.
    w->AdvanceTime(1000);
    PumpWindowEvents();
    EXPECT_TRUE(Drain(*w).empty());
    // Move sets the corner and the size is kept: 10 + 1024 = 1034 and 20 + 768 = 788.
    EXPECT_EQ(w->GetClientRect(), (WindowRect{10, 20, 1034, 788}));
}

TEST(NullWindow, MaximiseAndRestoreReportSizes)
{
    WindowDesc d;
    d.width = 800;
    d.height = 600;
    auto w = MakeNull(d);
    w->Maximize();
    EXPECT_TRUE(w->IsMaximized());
    w->Restore();
    w->Minimize();
    EXPECT_TRUE(w->IsMinimized());
    std::vector<WindowEvent> events;
    WindowEvent e;
    while (w->PollEvent(e))
    {
        events.push_back(e);
    }
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, WindowEventKind::Maximized);
    EXPECT_EQ(events[0].width, 1920);
    EXPECT_EQ(events[1].kind, WindowEventKind::Restored);
    // Restore goes back to the width from before Maximize, not to the display's 1920.
    EXPECT_EQ(events[1].width, 800);
    EXPECT_EQ(events[2].kind, WindowEventKind::Minimized);
}

TEST(NullWindow, FocusQueuesActivationWithClick)
{
    auto w = MakeNull();
    // The second argument marks the focus as won by a click. Activation is queued ahead of the
    // focus event, and losing focus keeps the same order.
    w->SimulateFocus(true, true);
    WindowEvent e;
    ASSERT_TRUE(w->PollEvent(e));
    EXPECT_EQ(e.kind, WindowEventKind::Activated);
    EXPECT_TRUE(e.clicked);
    ASSERT_TRUE(w->PollEvent(e));
    EXPECT_EQ(e.kind, WindowEventKind::FocusGained);
    EXPECT_TRUE(w->HasFocus());
    w->SimulateFocus(false);
    EXPECT_EQ(Drain(*w),
              (std::vector<WindowEventKind>{WindowEventKind::Deactivated, WindowEventKind::FocusLost}));
}

TEST(NullWindow, ConfinedCursorStaysInClientArea)
{
    WindowDesc d;
    d.width = 100;
    d.height = 50;
    auto w = MakeNull(d);
    w->ConfineCursor(true);
    // With width 100 and height 50 the cursor can reach x 0 to 99 and y 0 to 49, so 500 becomes 99
    // and -20 becomes 0.
    w->SimulateCursor(500, -20);
    int x = 0;
    int y = 0;
    w->GetCursorPosition(x, y);
    EXPECT_EQ(x, 99);
    EXPECT_EQ(y, 0);
    w->ConfineCursor(false);
    // Once the cursor is free, positions outside the client area are kept as given.
    w->WarpCursor(-5, 7);
    w->GetCursorPosition(x, y);
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, 7);
    w->ShowCursor(false);
    EXPECT_FALSE(w->IsCursorShown());
}

TEST(NullWindow, ShowPixelsKeepsRowsAndByteOrder)
{
    auto w = MakeNull();
    // 2x2 BGR image with a padded pitch of 8 bytes.
    const uint8_t pixels[16] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    // A row holds 2 x 3 = 6 bytes of colour and 2 of padding. The stored copy drops the padding
    // and gives each pixel a fourth byte of 255.
    ASSERT_TRUE(w->ShowPixels(pixels, 2, 2, 8, PixelLayout::Bgr24));
    const std::vector<uint8_t> want = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255};
    EXPECT_EQ(w->GetShownPixels(), want);
    // Four pixels need 12 bytes a row, more than the pitch of 8, so the rows would overlap.
    EXPECT_FALSE(w->ShowPixels(pixels, 4, 2, 8, PixelLayout::Bgr24)); // pitch too small
    EXPECT_FALSE(w->ShowPixels(nullptr, 2, 2, 8, PixelLayout::Bgr24));
}

TEST(NullWindow, QuitClosesEveryWindow)
{
    auto a = MakeNull();
    auto b = MakeNull();
    PostNullQuit();
    EXPECT_FALSE(PumpWindowEvents());
    EXPECT_EQ(Drain(*a), std::vector<WindowEventKind>{WindowEventKind::CloseRequested});
    EXPECT_EQ(Drain(*b), std::vector<WindowEventKind>{WindowEventKind::CloseRequested});
    // The quit is used up by the pump that reported it, so later tests in the same process start
    // without one.
    EXPECT_TRUE(PumpWindowEvents());
}

TEST(NullWindow, CloseRequestArrivesWithTheNextPumpOnThatWindowOnly)
{
    auto a = MakeNull();
    auto b = MakeNull();
    a->RequestClose();
    EXPECT_EQ(a->GetQueuedEventCount(), 0u); // still in the system's hands
    EXPECT_TRUE(PumpWindowEvents());         // a close is no quit
    EXPECT_EQ(Drain(*a), std::vector<WindowEventKind>{WindowEventKind::CloseRequested});
    EXPECT_TRUE(Drain(*b).empty());
    EXPECT_TRUE(PumpWindowEvents());
    EXPECT_TRUE(Drain(*a).empty()); // once
}

TEST(NullWindow, PostedCloseSparesToolWindows)
{
    WindowDesc splashDesc;
    splashDesc.toolWindow = true;
    auto game = MakeNull();
    auto splash = MakeNull(splashDesc);
    PostNullClose();
    EXPECT_TRUE(PumpWindowEvents());
    EXPECT_EQ(Drain(*game), std::vector<WindowEventKind>{WindowEventKind::CloseRequested});
    EXPECT_TRUE(Drain(*splash).empty());
}

// The scripted-run variables: N pumps run, the next one acts, once.
struct ScriptedEndCase
{
    // Becomes the suffix of the test's name, so gtest needs it to be unique and made of letters,
    // digits or underscores.
    const char* name;
    const char* variable;
    const char* value;
    int actingPump; // 0: never
    bool quits;     // a quit closes every window; a close spares tool windows
};

class NullScriptedEnd : public ::testing::TestWithParam<ScriptedEndCase>
{
protected:
    void TearDown() override
    {
        // The variable goes first and the reset follows, so the limit starts over from an
        // environment without it. TearDown also runs when an assertion has failed.
        unsetenv(GetParam().variable);
        ResetNullFrameLimit();
    }
};

TEST_P(NullScriptedEnd, ActsOnThePumpAfterTheNth)
{
    const ScriptedEndCase& c = GetParam();
    setenv(c.variable, c.value, 1);
    // Comes after setenv, so that the count starts with this test's first pump and the variable
    // just set.
    ResetNullFrameLimit();
    WindowDesc splashDesc;
    splashDesc.toolWindow = true;
    auto game = MakeNull();
    auto splash = MakeNull(splashDesc);
    // Six pumps go well past the latest acting one, 3, which also shows that the limit does not
    // act again.
    for (int pump = 1; pump <= 6; ++pump)
    {
        // Pumps count from 1, so an actingPump of 0 never matches.
        const bool acts = pump == c.actingPump;
        // A quit is known before the pump that reports it; a close is not a quit.
        EXPECT_EQ(IsQuitPending(), acts && c.quits) << "pump " << pump;
        EXPECT_EQ(PumpWindowEvents(), !(acts && c.quits)) << "pump " << pump;
        const std::vector<WindowEventKind> closed = {WindowEventKind::CloseRequested};
        EXPECT_EQ(Drain(*game), acts ? closed : std::vector<WindowEventKind>{}) << "pump " << pump;
        EXPECT_EQ(Drain(*splash), acts && c.quits ? closed : std::vector<WindowEventKind>{})
            << "pump " << pump;
    }
}

// A value of N acts on pump N + 1: "2" gives 3 and "0" gives 1. Negative or partly numeric text
// such as "2x" sets no limit, and the quits flag then has no effect.
INSTANTIATE_TEST_SUITE_P(
    Variables, NullScriptedEnd,
    ::testing::Values(ScriptedEndCase{"FramesTwo", "VOST_NULL_FRAMES", "2", 3, true},
                      ScriptedEndCase{"AnyBackendFramesTwo", "VOST_QUIT_AFTER_FRAMES", "2", 3, true},
                      ScriptedEndCase{"AnyBackendFramesNotANumber", "VOST_QUIT_AFTER_FRAMES", "x", 0, true},
                      ScriptedEndCase{"CloseTwo", "VOST_NULL_CLOSE_AFTER", "2", 3, false},
                      ScriptedEndCase{"CloseZero", "VOST_NULL_CLOSE_AFTER", "0", 1, false},
                      ScriptedEndCase{"CloseNegative", "VOST_NULL_CLOSE_AFTER", "-1", 0, false},
                      ScriptedEndCase{"CloseNotANumber", "VOST_NULL_CLOSE_AFTER", "2x", 0, false}),
    [](const ::testing::TestParamInfo<ScriptedEndCase>& info) { return info.param.name; });

TEST(NullWindow, DisplaysAreConfigurable)
{
    // The list is shared by the process, and other tests rely on the default display for centring
    // and maximising.
    std::vector<NullDisplay> saved = GetNullDisplays();
    SetNullDisplays({{{0, 0, 800, 600}, {{800, 600, 32, 60}}}, {{800, 0, 2080, 1024}, {}}});
    EXPECT_EQ(GetDisplayCount(), 2);
    WindowRect r;
    ASSERT_TRUE(GetDisplayBounds(1, r));
    // Rectangles hold edges, not sizes: from 800 to 2080 the second display is 1280 wide.
    EXPECT_EQ(r, (WindowRect{800, 0, 2080, 1024}));
    EXPECT_FALSE(GetDisplayBounds(2, r));
    EXPECT_EQ(GetDisplayModes(0).size(), 1u);
    EXPECT_TRUE(GetDisplayModes(-1).empty());
    SetNullDisplays(saved);
}

#if defined(VOST_TEST_HAVE_SDL)
// The SDL backend on SDL's offscreen video driver.
class SdlWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The last argument, 0, keeps a driver that is already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SetBackendKind(BackendKind::Real);
    }
    void TearDown() override { SetBackendKind(BackendKind::Null); }
};

// Timed whole-program runs on the real backend end after their frames too.
TEST_F(SdlWindowTest, QuitAfterFramesEndsTheRunOnThePumpAfterTheNth)
{
    setenv("VOST_QUIT_AFTER_FRAMES", "2", 1);
    ResetNullFrameLimit();
    WindowDesc d;
    d.width = 32;
    d.height = 32;
    auto w = CreateWindow(d);
    ASSERT_NE(w, nullptr);
    // A braced list is evaluated from left to right, so the entries are the pumps in order. They
    // are collected before the checks, so that the variable is gone by the time these run.
    const bool pumps[4] = {PumpWindowEvents(), PumpWindowEvents(), PumpWindowEvents(), PumpWindowEvents()};
    unsetenv("VOST_QUIT_AFTER_FRAMES");
    ResetNullFrameLimit();
    EXPECT_TRUE(pumps[0]);
    EXPECT_TRUE(pumps[1]);
    EXPECT_FALSE(pumps[2]);
    EXPECT_TRUE(pumps[3]) << "the limit acts once";
}

TEST_F(SdlWindowTest, CreateMoveResizeAndDisplays)
{
    WindowDesc d;
    d.title = "sdl";
    d.x = 10;
    d.y = 20;
    d.width = 64;
    d.height = 48;
    auto w = CreateWindow(d);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetClientRect().Width(), 64);
    EXPECT_EQ(w->GetClientRect().Height(), 48);
    w->Resize(80, 60);
    EXPECT_EQ(w->GetClientRect().Width(), 80);
    w->SetBordered(false);
    EXPECT_FALSE(w->IsBordered());
    w->Show();
    EXPECT_TRUE(w->IsVisible());
    w->Hide();
    EXPECT_FALSE(w->IsVisible());
    // Brings in whatever SDL reported for the changes above, so the loop can show that none of it
    // was taken for a user's drag.
    PumpWindowEvents();
    WindowEvent e;
    while (w->PollEvent(e))
    {
        EXPECT_NE(e.kind, WindowEventKind::SizeMoveBegin); // our own changes are no user stretch
    }
    ASSERT_GE(GetDisplayCount(), 1);
    WindowRect bounds;
    EXPECT_TRUE(GetDisplayBounds(0, bounds));
    EXPECT_GT(bounds.Width(), 0);
    EXPECT_FALSE(GetDisplayModes(0).empty());
}

TEST_F(SdlWindowTest, CloseRequestTravelsSdlsQueueToThatWindowOnly)
{
    WindowDesc d;
    d.width = 32;
    d.height = 32;
    auto a = CreateWindow(d);
    auto b = CreateWindow(d);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Clears the events of the windows' creation, so that what is read later comes from the close
    // request.
    PumpWindowEvents();
    Drain(*a);
    Drain(*b);
    a->RequestClose();
    WindowEvent e;
    EXPECT_FALSE(a->PollEvent(e)); // queued with SDL, not yet ours
    EXPECT_TRUE(PumpWindowEvents());
    const std::vector<WindowEventKind> kindsA = Drain(*a);
    // Counts one kind and does not compare whole lists, since SDL may queue other events
    // alongside.
    EXPECT_EQ(std::count(kindsA.begin(), kindsA.end(), WindowEventKind::CloseRequested), 1);
    const std::vector<WindowEventKind> kindsB = Drain(*b);
    EXPECT_EQ(std::count(kindsB.begin(), kindsB.end(), WindowEventKind::CloseRequested), 0);
    EXPECT_EQ(a->GetClientRect().Width(), 32); // still open: closing is the owner's call
}

TEST_F(SdlWindowTest, ShowPixelsOnAPlainWindow)
{
    WindowDesc d;
    d.width = 4;
    d.height = 4;
    d.graphics = false;
    d.bordered = false;
    auto w = CreateWindow(d);
    ASSERT_NE(w, nullptr);
    std::vector<uint8_t> pixels(4 * 4 * 3, 200);
    // A pitch of 12 is 4 pixels of 3 bytes with no padding, which matches the 48 bytes in the
    // buffer.
    EXPECT_TRUE(w->ShowPixels(pixels.data(), 4, 4, 12, PixelLayout::Bgr24));
}
#endif
