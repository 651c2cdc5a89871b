// The game window's procedure: sizing, maximise and restore, activation and
// the cursor clip, closing, device changes; the engine window wrapper.
#include "VideoTestSupport.h"

#include "input/VInputHandler.h"
#include "platform/null/NullWindow.h"
#include "renderer/VRenderer.h"
#include "shell/VWindow.h"

#include <gtest/gtest.h>

using namespace videotest;

namespace
{

// Gives a test a framed 800x600 window with an empty queue. Simulated actions only queue events;
// the game reacts to them when Drain runs.
class WindowProcTest : public ::testing::Test
{
protected:
    WindowProcTest()
    {
        // The variables must exist before ApplyVideoConfig reads them, and the window must exist
        // to be resized. The last Drain clears the events that resize caused.
        RegisterVideoVars(800, 600, false);
        window = fx.GiveWindow();
        game.ApplyVideoConfig();
        Drain();
    }

    // Runs the procedure over what the window queued.
    void Drain() { game.DispatchWindowEvents(); }

    VideoFixture fx;
    VBaseGame& game = fx.game;
    platform::NullWindow* window = nullptr;
};

TEST_F(WindowProcTest, AUserResizeAppliesItsSizeOnceAtTheEnd)
{
    // Two steps of one drag. The game only notes that sizing is going on and releases the cursor;
    // the size in between, 900x700, is never applied.
    window->SimulateUserResize(900, 700);
    window->SimulateUserResize(1000, 640);
    Drain();
    EXPECT_TRUE(game.IsSizing());
    EXPECT_FALSE(window->IsCursorConfined());
    EXPECT_EQ(game.GetGameWidth(), 800); // nothing applied while dragging

    // Moving the window's clock on and pumping it ends the drag. The last size, 1000x640, is then
    // applied and stored as the windowed size.
    window->AdvanceTime(1000);
    window->Pump();
    Drain();
    EXPECT_FALSE(game.IsSizing());
    EXPECT_EQ(game.GetGameWidth(), 1000);
    EXPECT_EQ(game.GetGameHeight(), 640);
    EXPECT_EQ(VideoInt("WidthWindowed"), 1000);
    EXPECT_EQ(VideoInt("HeightWindowed"), 640);
}

TEST_F(WindowProcTest, AMoveWithoutResizeAppliesNothing)
{
    VRenderer* renderer = VRenderer::GetInstance();
    (void)renderer;
    // A move passes through the same end of drag, but the size is still 800x600. Applying it
    // anyway could place the window anew and undo the move.
    window->SimulateUserMove(300, 200);
    window->AdvanceTime(1000);
    window->Pump();
    Drain();
    EXPECT_FALSE(game.IsSizing());
    EXPECT_EQ(window->GetClientRect().left, 300); // the move was not undone by a re-centre
    EXPECT_EQ(game.GetGameWidth(), 800);
}

TEST_F(WindowProcTest, MaximiseAppliesItsSizeAndRestoreTheRestoredOne)
{
    window->Maximize();
    Drain();
    EXPECT_TRUE(game.IsMaximised());
    // The maximised client is the display, which turns full-screen on.
    EXPECT_EQ(game.GetChosenWidth(), 1920);
    EXPECT_TRUE(VideoBool("Fullscreen"));

    // Restoring from a normal maximise of another size.
    fx.game.SetAllVideoOptions(800, 600, true, false, 0, 0);
    // Pushed by hand, because Maximize would give the display's size again and turn full-screen
    // on; 1600x900 stays windowed.
    platform::WindowEvent restored;
    restored.kind = platform::WindowEventKind::Maximized;
    restored.width = 1600;
    restored.height = 900;
    window->PushEvent(restored);
    Drain();
    EXPECT_EQ(game.GetGameWidth(), 1600);
    restored.kind = platform::WindowEventKind::Restored;
    restored.width = 700;
    restored.height = 500;
    window->PushEvent(restored);
    Drain();
    EXPECT_FALSE(game.IsMaximised());
    EXPECT_EQ(game.GetGameWidth(), 700);
    EXPECT_EQ(game.GetGameHeight(), 500);

    // A plain restore without a maximise before it applies nothing.
    restored.width = 640;
    restored.height = 480;
    // The game is no longer maximised, so this restore is ignored and the width stays 700 instead
    // of 640.
    window->PushEvent(restored);
    Drain();
    EXPECT_EQ(game.GetGameWidth(), 700);
}

TEST_F(WindowProcTest, ATitleBarClickActivatesWithoutClippingTheCursor)
{
    window->SimulateFocus(false);
    Drain();
    EXPECT_FALSE(window->IsCursorConfined());

    window->SimulateCursor(20, -10); // on the title bar
    // The second argument marks an activation by mouse click. With the cursor at y = -10, above
    // the client area, it must stay free so that the title bar can be dragged; the later click at
    // y = 10 confines it.
    window->SimulateFocus(true, true);
    Drain();
    EXPECT_FALSE(window->IsCursorConfined());
    // Gaining focus also asks for a new search for pads.
    EXPECT_TRUE(VInputHandler::GetInstance()->rescanXInput);

    window->SimulateFocus(false);
    Drain();
    window->SimulateCursor(20, 10); // inside the client area
    window->SimulateFocus(true, true);
    Drain();
    EXPECT_TRUE(window->IsCursorConfined());

    window->SimulateFocus(false);
    Drain();
    EXPECT_FALSE(window->IsCursorConfined());
}

TEST_F(WindowProcTest, ACloseRequestEndsTheRunLoop)
{
    window->SimulateClose();
    // The pump returns false to end the loop and takes the quit request with it, so the request
    // reads false afterwards while the exiting state stays set.
    EXPECT_FALSE(game.PumpMessages());
    EXPECT_FALSE(game.IsQuitRequested()); // taken by the pump
    EXPECT_TRUE(VCoreApp::IsExiting());
    EXPECT_FALSE(window->IsVisible());
}

TEST_F(WindowProcTest, APluggedInPadRestartsInput)
{
    VInputHandler* before = VInputHandler::GetInstance();
    // Marks a key as held, so that a restart shows as cleared input state.
    before->current.keys[5] = 1;
    platform::WindowEvent e;
    e.kind = platform::WindowEventKind::DeviceArrived;
    window->PushEvent(e);
    Drain();
    // Fetched again instead of using the old pointer, as a restart may replace the handler.
    EXPECT_EQ(VInputHandler::GetInstance()->current.keys[5], 0);
}

TEST(EngineWindowTest, CreatesFromTheDescriptionWithItsDefaults)
{
    VideoFixture fx;
    VWindowDesc desc;
    desc.x = 10;
    desc.y = 20;
    desc.width = 300;
    desc.height = 200;
    desc.className = "Test Window Class";
    desc.style = VWindowDesc::kStylePopup;
    desc.exStyle = VWindowDesc::kExStyleToolWindow;
    desc.showCommand = VWindowDesc::kShowNormal;
    std::unique_ptr<VWindow> w = CreateEngineWindow(desc);
    ASSERT_NE(w, nullptr);
    auto* p = static_cast<platform::NullWindow*>(w->GetWindow());
    // The rectangle holds edges, not sizes: 10 + 300 = 310 and 20 + 200 = 220.
    EXPECT_EQ(p->GetClientRect(), (platform::WindowRect{10, 20, 310, 220}));
    EXPECT_FALSE(p->IsBordered());
    EXPECT_FALSE(p->IsResizable());
    EXPECT_TRUE(p->IsToolWindow());
    EXPECT_TRUE(p->IsVisible());
    EXPECT_EQ(w->GetText(), VString(""));
    EXPECT_TRUE(VWindow::IsClassRegistered("Test Window Class"));

    // Leaves style and show command unset to check the defaults of the description.
    VWindowDesc framed;
    framed.width = 64;
    framed.height = 48;
    framed.title = "Framed";
    std::unique_ptr<VWindow> f = CreateEngineWindow(framed);
    auto* fp = static_cast<platform::NullWindow*>(f->GetWindow());
    EXPECT_TRUE(fp->IsBordered()); // the overlapped style is the default
    EXPECT_TRUE(fp->IsResizable());
    EXPECT_FALSE(fp->IsVisible()); // hidden until shown
    EXPECT_EQ(fp->GetTitle(), "Framed");
    EXPECT_EQ(f->GetWindowRect(), fp->GetFrameRect());
}

// The procedure is a plain function, so its count lives outside the test and is zeroed before use.
int gProcEvents = 0;
void CountingProc(VWindow&, const platform::WindowEvent&)
{
    ++gProcEvents;
}

TEST(EngineWindowTest, DispatchHandsEveryEventToTheProcedure)
{
    VideoFixture fx;
    VWindowDesc desc;
    desc.width = 10;
    desc.height = 10;
    desc.procedure = &CountingProc;
    gProcEvents = 0;
    std::unique_ptr<VWindow> w = CreateEngineWindow(desc);
    auto* p = static_cast<platform::NullWindow*>(w->GetWindow());
    p->SimulateFocus(true);
    p->SimulateClose();
    w->DispatchEvents();
    // Counts what was queued since creation, not just the two simulated actions, so it depends on
    // which events the null window queues.
    EXPECT_EQ(gProcEvents, 3);
    EXPECT_EQ(p->GetQueuedEventCount(), 0u);
}

} // namespace
