// The menu manager: queued requests, the events of a menu's life, the
// transitions' fade, tint and slide, the pause and backdrop, refusals.
#include "MenuTestSupport.h"

#include <algorithm>
#include <cmath>

using namespace menutest;

namespace
{
using Log = std::vector<std::string>;

// Drives the menu manager through time by queueing opens and closes, stepping the clock and
// comparing what happened with an exact ordered list. Recording menus write each event and their
// own deletion into the fixture's shared log, so the order of events and the moment of destruction
// are tested together. A request shows no effect until the next step, and a slide lasts 0.25 s, so
// a step of 0.3 s or more carries a running slide past its end. The later pointer tests call the
// input pass directly and read the same log.
class VMenuMgrTest : public MenuFixture
{
protected:
    // The log from the given entry on, then cleared.
    Log Take()
    {
        // Copying before clearing makes each comparison cover just the events since the previous
        // Take, so a late or repeated event shows up in the next one.
        Log out = log;
        log.clear();
        return out;
    }
};

// Walks two menus through a whole life: A opens, B covers it, B closes, A returns and closes.
// Every stage takes its own step, so an event sent one stage too early or too late fails the
// comparison nearest to it.
TEST_F(VMenuMgrTest, AMenuUnderAnotherGetsEveryEventInOrder)
{
    auto* a = new RecordingMenu("A", log);
    ASSERT_TRUE(mgr->OpenMenu(a));
    EXPECT_EQ(mgr->GetTopMenu(), nullptr) << "the queue applies at the next Update";
    EXPECT_EQ(mgr->CountOpenAndQueued(), 1);
    Step(0.0f);
    EXPECT_EQ(Take(), (Log{"A:Opened"}));
    Step(0.3f);
    EXPECT_EQ(Take(), (Log{"A:InDone"}));

    auto* b = new RecordingMenu("B", log);
    ASSERT_TRUE(mgr->OpenMenu(b));
    // The slide's clock starts at this Update, not at the OpenMenu call. The 0.1 s therefore does
    // not count towards the 0.25 s, and the next step of 0.3 s ends the slide.
    Step(0.1f); // A starts to slide out
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(mgr->transition, VMenuMgr::kTransitionOut);
    Step(0.3f);
    // B is opened in the same Update that ends A's slide, after A was told it is covered. At no
    // point are both menus told that they are on top.
    EXPECT_EQ(Take(), (Log{"A:OutDone", "A:Covered", "B:Opened"}));
    Step(0.3f);
    EXPECT_EQ(Take(), (Log{"B:InDone"}));

    ASSERT_TRUE(mgr->CloseMenu());
    Step(0.1f);
    Step(0.3f);
    // The closing menu is deleted before the one below hears Uncovered, so a handler for Uncovered
    // must not reach for the menu that was above it.
    EXPECT_EQ(Take(), (Log{"B:OutDone", "B:Closed", "B:deleted", "A:Uncovered"}));
    Step(0.3f);
    EXPECT_EQ(Take(), (Log{"A:InDone"}));

    ASSERT_TRUE(mgr->CloseMenu());
    Step(0.1f);
    Step(0.3f);
    EXPECT_EQ(Take(), (Log{"A:OutDone", "A:Closed", "A:deleted"}));
    EXPECT_EQ(mgr->GetTopMenu(), nullptr);
}

// With another request waiting, A's slides are cut short: it gets InDone and OutDone with no time
// passing, so handlers that rely on these events still see each of them. B is last in the queue
// and slides in normally.
TEST_F(VMenuMgrTest, TwoOpensInOneFrameOnAnEmptyStackApplyInOneWalk)
{
    ASSERT_TRUE(mgr->OpenMenu(new RecordingMenu("A", log)));
    ASSERT_TRUE(mgr->OpenMenu(new RecordingMenu("B", log)));
    Step(0.0f);
    EXPECT_EQ(Take(), (Log{"A:Opened", "A:InDone", "A:OutDone", "A:Covered", "B:Opened"}));
    EXPECT_EQ(mgr->stack.count, 2u);
    EXPECT_EQ(mgr->transition, VMenuMgr::kTransitionIn);
    Step(0.3f);
    EXPECT_EQ(Take(), (Log{"B:InDone"}));
    // Two menus were pushed, but the stack left empty just once, so the pause was asked for once.
    EXPECT_EQ(app.pauseOn, 1);
}

TEST_F(VMenuMgrTest, ThePauseAndBackdropFollowTheFirstPushAndTheLastPop)
{
    EXPECT_FALSE(mgr->IsBackdropVisible());
    OpenAndSettle(new RecordingMenu("A", log));
    EXPECT_TRUE(mgr->IsBackdropVisible());
    EXPECT_EQ(app.pauseOn, 1);
    OpenAndSettle(new RecordingMenu("B", log));
    // Opening B runs two slides, A out and then B in. The extra second, four times a slide's
    // length, leaves ample time before the close below.
    Step(1.0f);
    EXPECT_EQ(app.pauseOn, 1) << "only the first push pauses";

    ASSERT_TRUE(mgr->CloseMenu());
    // A step of no length applies the request and starts the slide out; the long step after it
    // ends the slide and takes the menu off the stack.
    Step(0.0f);
    Step(1.0f);
    EXPECT_EQ(mgr->stack.count, 1u);
    EXPECT_EQ(app.pauseOff, 0);
    EXPECT_TRUE(mgr->IsBackdropVisible());

    ASSERT_TRUE(mgr->CloseMenu());
    Step(0.0f);
    Step(1.0f);
    EXPECT_EQ(mgr->stack.count, 0u);
    EXPECT_EQ(app.pauseOff, 1);
    EXPECT_FALSE(mgr->IsBackdropVisible());
}

// A pop or close-all on an empty stack holds no pause, so it gives none back:
// the game's counted pause would otherwise go out of step with the menus.
TEST_F(VMenuMgrTest, ClosingWhatIsNotOpenReleasesNoPause)
{
    struct Case
    {
        const char* name;
        bool closeAll;
    };
    for (const Case& c : {Case{"pop", false}, Case{"close all", true}})
    {
        SCOPED_TRACE(c.name);
        // Both cases share one fixture, so the count starts again for each of them.
        app.pauseOff = 0;
        // The request is accepted even though nothing is open. Whether there is something to close
        // is settled when the queue is applied, so a true result does not promise that a menu
        // closes.
        ASSERT_TRUE(c.closeAll ? mgr->CloseAll(0) : mgr->CloseMenu());
        Step(0.0f);
        EXPECT_EQ(app.pauseOff, 0);
        EXPECT_FALSE(mgr->IsBackdropVisible());
        EXPECT_TRUE(log.empty());
    }

    // With a menu open, a close-all releases exactly once.
    OpenAndSettle(new RecordingMenu("A", log));
    ASSERT_TRUE(mgr->CloseAll(0));
    // The second request finds an empty stack once the first has been carried out. It must count
    // as a close of nothing, or the pause would be released twice.
    ASSERT_TRUE(mgr->CloseAll(0));
    Step(0.0f);
    Step(1.0f);
    EXPECT_EQ(app.pauseOn, 1);
    EXPECT_EQ(app.pauseOff, 1);
}

// Only the top menu gets OutDone, since the others were already out of sight. The menus below get
// no Uncovered on the way down, and each is deleted right after its own Closed, before the next
// one is told anything.
TEST_F(VMenuMgrTest, CloseAllClosesEveryMenuTopFirstAfterTheTopSlidesOut)
{
    ASSERT_TRUE(mgr->OpenMenu(new RecordingMenu("A", log)));
    ASSERT_TRUE(mgr->OpenMenu(new RecordingMenu("B", log)));
    ASSERT_TRUE(mgr->OpenMenu(new RecordingMenu("C", log)));
    Step(0.0f);
    Step(1.0f);
    log.clear();
    ASSERT_TRUE(mgr->CloseAll(0));
    Step(0.1f);
    EXPECT_TRUE(log.empty()) << "the top slides out first";
    Step(0.3f);
    EXPECT_EQ(log, (Log{"C:OutDone", "C:Closed", "C:deleted", "B:Closed", "B:deleted", "A:Closed", "A:deleted"}));
    EXPECT_EQ(app.pauseOff, 1);
    EXPECT_FALSE(mgr->IsBackdropVisible());
}

// Menus that close themselves (credits, bindings, the title) do it from
// their Frame, which is sent after the queue was walked: that request is
// taken and applies at the next Update.
TEST_F(VMenuMgrTest, RequestsFromFrameAreTakenAndThoseFromTransitionEventsRefused)
{
    auto* a = new RecordingMenu("A", log);
    bool openedFromEvent = true;
    RecordingMenu* fromEvent = nullptr;
    a->onEvent = [&](MenuCommand code)
    {
        // InDone is raised while Update walks the queue, which is the moment when a new request
        // must be turned down.
        if (code == MenuCommand::InDone)
        {
            fromEvent = new RecordingMenu("E", log);
            openedFromEvent = mgr->OpenMenu(fromEvent);
        }
    };
    OpenAndSettle(a);
    EXPECT_FALSE(openedFromEvent) << "refused while the queue is walked";
    EXPECT_EQ(mgr->opQueue.count, 0u);
    delete fromEvent; // refused: still the caller's

    bool openedFromFrame = false;
    a->onFrame = [&]
    {
        // The flag lets one request through. Without it each further Frame sent to A would queue
        // another menu.
        if (!openedFromFrame)
        {
            openedFromFrame = mgr->OpenMenu(new RecordingMenu("F", log));
        }
    };
    log.clear();
    Step(0.0f);
    EXPECT_TRUE(openedFromFrame);
    // The queue had already been walked when Frame was sent, so the request waits there for the
    // following Update.
    EXPECT_EQ(mgr->opQueue.count, 1u);
    Step(0.0f);
    Step(0.3f);
    EXPECT_EQ(log, (Log{"A:OutDone", "A:Covered", "F:Opened"}));
    ASSERT_EQ(mgr->stack.count, 2u);
    EXPECT_EQ(static_cast<RecordingMenu*>(mgr->GetTopMenu())->name, "F");
}

TEST_F(VMenuMgrTest, ARefusedOrNullOpenLeavesTheMenuToTheCaller)
{
    EXPECT_FALSE(mgr->OpenMenu(nullptr));
    auto* a = new RecordingMenu("A", log);
    RecordingMenu* refused = new RecordingMenu("R", log);
    bool taken = true;
    a->onEvent = [&](MenuCommand code)
    {
        // Opened also comes from inside the queue walk, so this request is refused just as one
        // made from InDone is.
        if (code == MenuCommand::Opened)
        {
            taken = mgr->OpenMenu(refused);
        }
    };
    OpenAndSettle(a);
    ASSERT_FALSE(taken);
    // The count covers A alone: a refused menu is neither open nor queued.
    EXPECT_EQ(mgr->CountOpenAndQueued(), 1);
    // The manager never deletes it: the log shows no "R:deleted" until the caller does.
    EXPECT_EQ(std::count(log.begin(), log.end(), "R:deleted"), 0);
    delete refused;
    EXPECT_EQ(std::count(log.begin(), log.end(), "R:deleted"), 1);
}

TEST_F(VMenuMgrTest, FadeTintAndSlideFollowTheTransitions)
{
    struct Case
    {
        float at; // seconds into the transition
        float fade;
    };
    // Fade is the time divided by 0.25, so 0.0625 s gives 0.25. These fractions are exact in
    // binary, which keeps rounding out of the comparison.
    const Case cases[] = {{0.0f, 0.0f}, {0.0625f, 0.25f}, {0.125f, 0.5f}, {0.1875f, 0.75f}, {0.25f, 1.0f}};

    // Opening: the menu comes in from +1 (forward direction).
    ASSERT_TRUE(mgr->OpenMenu(new RecordingMenu("A", log)));
    // Taken before the step that opens the menu. That step has no length, so this is also the time
    // at which the slide starts.
    const float start = now;
    Step(0.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.at);
        now = start + c.at;
        mgr->Update(now);
        // At 0.25 s the slide is over. The update is still made, but the resting values are
        // checked after the loop.
        if (c.at >= 0.25f)
        {
            break;
        }
        EXPECT_NEAR(mgr->fade, c.fade, 1e-5f);
        // The fade is the tint's top byte, cut and not rounded: 0.25 * 255 = 63.75 gives 63. The
        // three colour bytes below it stay full.
        EXPECT_EQ(mgr->tint >> 24, static_cast<uint32_t>(c.fade * 255.0f));
        EXPECT_EQ(mgr->tint & 0xFFFFFFu, 0xFFFFFFu);
        // The fourth power makes the menu rush in and settle gently: a quarter of the way through,
        // 0.75^4 = 0.316 of the slide is left, and halfway just 0.0625.
        EXPECT_NEAR(mgr->slide, std::pow(1.0f - c.fade, 4.0f), 1e-5f);
    }
    Step(1.0f);
    EXPECT_EQ(mgr->fade, 1.0f);
    EXPECT_EQ(mgr->slide, 0.0f);

    // Closing: the menu leaves towards +1 (backward, out): slide = +(1-fade)^4.
    ASSERT_TRUE(mgr->CloseMenu());
    const float out = now;
    // This update applies the close, so the times below count from it. Going out, fade is 1 minus
    // the time over 0.25: 0.0625 s gives 0.75.
    mgr->Update(now);
    for (const Case& c : {Case{0.0625f, 0.75f}, Case{0.125f, 0.5f}, Case{0.1875f, 0.25f}})
    {
        SCOPED_TRACE(c.at);
        mgr->Update(out + c.at);
        EXPECT_NEAR(mgr->fade, c.fade, 1e-5f);
        EXPECT_NEAR(mgr->slide, std::pow(1.0f - c.fade, 4.0f), 1e-5f);
    }

    // Opening over a menu: the one going out leaves to -1.
    mgr->Update(out + 1.0f);
    // The updates above were given times directly and left the fixture's clock behind. It has to
    // catch up, or the next step would hand the manager an earlier time.
    now = out + 1.0f;
    OpenAndSettle(new RecordingMenu("B", log));
    ASSERT_TRUE(mgr->OpenMenu(new RecordingMenu("C", log)));
    const float cover = now;
    mgr->Update(cover);
    mgr->Update(cover + 0.125f);
    EXPECT_NEAR(mgr->fade, 0.5f, 1e-5f);
    // Halfway the size is 0.5^4 = 0.0625, as when closing. The sign alone tells a menu being
    // covered from one being closed.
    EXPECT_NEAR(mgr->slide, -std::pow(0.5f, 4.0f), 1e-5f);
}

TEST_F(VMenuMgrTest, PauseOpacityFollowsTheFadeOnlyForTheLastMenuThatFadesTheDim)
{
    EXPECT_EQ(mgr->GetPauseOpacity(), 0.0f);
    // The last argument makes this a menu that fades the dim, which the other recording menus in
    // these tests leave out.
    auto* a = new RecordingMenu("A", log, true);
    OpenAndSettle(a);
    EXPECT_EQ(mgr->GetPauseOpacity(), 1.0f);
    ASSERT_TRUE(mgr->CloseMenu());
    const float start = now;
    mgr->Update(start);
    mgr->Update(start + 0.125f);
    // Half of the 0.25 s slide has passed, so fade and dim both stand at 0.5.
    EXPECT_NEAR(mgr->GetPauseOpacity(), 0.5f, 1e-5f);
    mgr->Update(start + 0.1875f);
    EXPECT_NEAR(mgr->GetPauseOpacity(), 0.25f, 1e-5f);
    now = start + 1.0f;
    Step(0.0f);
    EXPECT_EQ(mgr->GetPauseOpacity(), 0.0f);

    // Two open: the dim stays while the top one leaves.
    OpenAndSettle(new RecordingMenu("B", log, true));
    OpenAndSettle(new RecordingMenu("C", log, true));
    Step(1.0f);
    ASSERT_TRUE(mgr->CloseMenu());
    mgr->Update(now);
    mgr->Update(now + 0.125f);
    // C's own fade is 0.5 at this moment, but B below still needs the dim. Following the fade here
    // would make the background flicker between two menus.
    EXPECT_EQ(mgr->GetPauseOpacity(), 1.0f);
}

TEST_F(VMenuMgrTest, TheManagersEndClosesWhatIsOpenWithEvents)
{
    OpenAndSettle(new RecordingMenu("A", log));
    log.clear();
    // Ending the manager skips the slide, so there is no OutDone, but a menu still hears Closed
    // and can clean up before it is deleted.
    VMenuMgr::DestroyInstance();
    EXPECT_EQ(log, (Log{"A:Closed", "A:deleted"}));
    // The fixture's pointer would otherwise still refer to the destroyed manager.
    mgr = VMenuMgr::GetInstance();
}

TEST_F(VMenuMgrTest, DestroyAllDeletesOpenAndQueuedMenusWithoutEvents)
{
    OpenAndSettle(new RecordingMenu("A", log));
    ASSERT_TRUE(mgr->OpenMenu(new RecordingMenu("B", log)));
    log.clear();
    mgr->DestroyAll();
    // The manager owns a menu from the moment its request is taken, so B is deleted although it
    // was never opened. Open menus go before queued ones.
    EXPECT_EQ(log, (Log{"A:deleted", "B:deleted"}));
    EXPECT_EQ(mgr->CountOpenAndQueued(), 0);
}
} // namespace

#include "input/VInputActionMgr.h"

namespace
{
// The pointer reaches menus only in keyboard-and-mouse mode and only when it
// moved or "Click" changed; nothing reaches a menu that is still moving.
class VMenuMgrPointerTest : public MenuFixture
{
protected:
    // The action manager is a singleton, so the group and its actions are registered for each test
    // and destroyed again in TearDown. No device mode or key state carries over.
    void SetUp() override
    {
        MenuFixture::SetUp();
        actions = VInputActionMgr::GetInstance();
        const HashedString menus = HashedString::FromText("Menus");
        actions->AddGroup(menus, false, false, true, false);
        for (const char* name : {"NavUp", "NavDown", "NavLeft", "NavRight", "NavNext", "Accept", "Cancel", "Click"})
        {
            actions->AddAction(menus, HashedString::FromText(name), false);
        }
    }
    void TearDown() override
    {
        VInputActionMgr::DestroyInstance();
        MenuFixture::TearDown();
    }
    // Matches the name as well as the event, so a test that uses it must call its menu "M".
    int Pointers() const { return static_cast<int>(std::count(log.begin(), log.end(), "M:Pointer")); }

    VInputActionMgr* actions = nullptr;
};

TEST_F(VMenuMgrPointerTest, OnlyAMovedPointerInKeyboardAndMouseModeIsSent)
{
    OpenAndSettle(new RecordingMenu("M", log));
    struct Case
    {
        const char* name;
        int32_t mode;
        float x;
        int pointers;
    };
    // The order matters, because each case starts from the pointer position the one before left.
    // The third case repeats 5.0 and so counts as still.
    const Case cases[] = {
        {"still", VInputActionMgr::kKeyboardMouse, 0.0f, 0},
        {"moved", VInputActionMgr::kKeyboardMouse, 5.0f, 1},
        {"still again", VInputActionMgr::kKeyboardMouse, 5.0f, 0},
        {"moved with a pad", VInputActionMgr::kDirectInputPad, 40.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.clear();
        actions->deviceMode = c.mode;
        app.pointerX = c.x;
        mgr->HandleInput();
        EXPECT_EQ(Pointers(), c.pointers);
        EXPECT_EQ(std::count(log.begin(), log.end(), "M:InputBegin"), 1);
        EXPECT_EQ(log.back(), "M:InputEnd");
        // The position is followed in pad mode too. Otherwise a return to the mouse would report
        // the move to 40 late, as if it had just happened.
        EXPECT_EQ(mgr->lastPointerX, c.x);
    }
}

TEST_F(VMenuMgrPointerTest, NothingReachesAMenuWhileItMoves)
{
    ASSERT_TRUE(mgr->OpenMenu(new RecordingMenu("M", log)));
    Step(0.0f);
    ASSERT_EQ(mgr->transition, VMenuMgr::kTransitionIn);
    log.clear();
    app.pointerX = 30.0f;
    mgr->HandleInput();
    // Not even InputBegin and InputEnd are sent, unlike for a settled menu whose pointer is still.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(mgr->lastPointerX, 30.0f) << "the pointer is still followed";
}
} // namespace
