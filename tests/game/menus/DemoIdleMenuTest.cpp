// The demo idle prompt: its count-down text from the table (filled, never
// used as a format), the time it starts from, Resume and Cancel, and the
// one title menu it asks for when the time runs out, ticked by the tick
// manager's frame-start pass.
#include "MenusTestSupport.h"

#include "foundation/VTickMgr.h"
#include "game/menus/DemoIdleMenu.h"
#include "game/menus/GameMenusRegistration.h"
#include "game/menus/HolmakTitleMenu.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuLabel.h"
#include "menus/VMenuMgr.h"

#include <memory>

using namespace menustest;

namespace
{
// Drives the prompt without a frame loop: a test builds a DemoIdleMenu, moves its clock with Pass
// or sends it commands by hand, then looks at what it has asked of the menu manager. Those
// requests wait in the manager's operation queue, so the checks on close-alls and pushes read the
// queue first, and the menu stack is looked at once Settle has run. Tests of the text or of single
// commands keep the menu on the stack and never open it.
class DemoIdleMenuTest : public MenusTest
{
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        InstallGameMenus();
    }
    static void Pass(float dt) { VTickMgr::GetInstance()->RunPass(dt, DemoIdleMenu::kTickMask); }
    static std::string Label(const DemoIdleMenu& menu) { return Str(menu.GetCountdownLabel()->GetText()); }
    // Counts requests still waiting in the queue; one already carried out no longer shows here, so
    // call it before Settle.
    int CloseAlls() const
    {
        int n = 0;
        for (const VMenuMgr::MenuOp& op : VMenuMgr::GetInstance()->opQueue)
        {
            n += op.kind == VMenuMgr::MenuOp::kCloseAll ? 1 : 0;
        }
        return n;
    }
};

TEST_F(DemoIdleMenuTest, TheCountDownStartsFromTheGivenTimeOrFromFifteenPointNineNine)
{
    struct Case
    {
        float seconds;
        bool noResume;
        float remaining;
        const char* label;
    };
    // Zero and anything below it select the default time, even -0.001. The label drops the
    // fraction, so 5.99 shows 5 and 0.5 already shows 0.
    const Case cases[] = {
        {-1.0f, false, 15.99f, "Back to the title in 15"},
        {0.0f, false, 15.99f, "Back to the title in 15"},
        {-0.001f, true, 15.99f, "Back to the title in 15"},
        {5.99f, true, 5.99f, "Back to the title in 5"},
        {0.5f, false, 0.5f, "Back to the title in 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        DemoIdleMenu menu(c.seconds, c.noResume);
        EXPECT_FLOAT_EQ(menu.GetRemaining(), c.remaining);
        EXPECT_EQ(Label(menu), c.label);
        EXPECT_EQ(menu.cancelLocked, c.noResume);
        // Stops the case on a wrong count, because the index count - 1 below would wrap round on
        // an empty list.
        ASSERT_EQ(menu.elements.count, c.noResume ? 1u : 2u);
        EXPECT_EQ(menu.elements[menu.elements.count - 1]->GetId(), Id("Countdown"));
        EXPECT_FLOAT_EQ(menu.GetCountdownLabel()->anchorY, 400.0f);
        if (!c.noResume)
        {
            EXPECT_EQ(menu.elements[0]->GetId(), Id("Resume"));
            EXPECT_EQ(Str(menu.elements[0]->GetText()), "Keep playing");
            EXPECT_FLOAT_EQ(menu.elements[0]->anchorY, 480.0f);
        }
        EXPECT_EQ(menu.underlays.count, 1u);
    }
}

TEST_F(DemoIdleMenuTest, TheTablesTextIsFilledNeverReadAsAFormat)
{
    struct Case
    {
        const char* pattern;
        float remaining;
        const char* text;
    };
    // Each %d takes the number and all other text stays as it is, so the %% after 7 remains two
    // signs. The fraction is cut towards zero: -2.5 gives -2, where rounding down would give -3.
    const Case cases[] = {
        {"In %d", 15.99f, "In 15"},
        {"%d and %d", 3.2f, "3 and 3"},
        {"%s %n %x %d%%", 7.0f, "%s %n %x 7%%"},
        {"No number", 4.0f, "No number"},
        {"%d", -0.7f, "0"},
        {"%d", -2.5f, "-2"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Str(DemoIdleMenu::CountdownText(VString(c.pattern), c.remaining)), c.text) << c.pattern;
    }
}

TEST_F(DemoIdleMenuTest, TheTimeOutEndsTheGameOnceAndOpensOneTitleMenu)
{
    // Allocated with new because the manager keeps the menu once OpenMenu succeeds; the test must
    // not delete it.
    auto* menu = new DemoIdleMenu(-1.0f, false);
    ASSERT_TRUE(VMenuMgr::GetInstance()->OpenMenu(menu));
    Settle();
    ASSERT_EQ(VMenuMgr::GetInstance()->GetTopMenu(), menu);
    // Fifteen whole seconds leave 15.99 - 15 = 0.99, still above zero, so no title yet. The
    // sixteenth pass below goes to about -0.01 and sets off the time-out.
    for (int i = 0; i < 15; ++i)
    {
        Pass(1.0f);
        menu->HandleCommand(VMenuCommand(MenuCommand::Frame), nullptr);
    }
    EXPECT_EQ(Label(*menu), "Back to the title in 0") << "0 during the last second";
    EXPECT_EQ(game->titlesMade, 0);
    Pass(1.0f);
    EXPECT_TRUE(menu->HasTimedOut());
    EXPECT_EQ(game->titlesMade, 1);
    EXPECT_EQ(game->playerRemovals, 1);
    EXPECT_EQ(CloseAlls(), 1);
    auto pushes = QueuedPushes();
    ASSERT_EQ(pushes.size(), 1u);
    auto* title = dynamic_cast<HolmakTitleMenu*>(pushes[0]);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->showingPrompt) << "the title with its prompt";

    // The count-down runs on below 0 through the out-transition: nothing more.
    for (int i = 0; i < 20; ++i)
    {
        // Twenty passes of 0.05 s take the time from about -0.01 to -1.01, each ending below zero,
        // yet the counts must stay at one.
        Pass(0.05f);
    }
    EXPECT_LT(menu->GetRemaining(), 0.0f);
    EXPECT_EQ(game->titlesMade, 1);
    EXPECT_EQ(QueuedPushes().size(), 1u);
    Settle();
    ASSERT_EQ(VMenuMgr::GetInstance()->stack.count, 1u);
    EXPECT_EQ(VMenuMgr::GetInstance()->GetTopMenu(), title) << "the idle menu is gone, the title is open";
}

TEST_F(DemoIdleMenuTest, ResumeAndCancelCloseTheMenusWhereTheyAreOffered)
{
    struct Case
    {
        bool noResume;
        MenuCommand code;
        int closeAlls;
    };
    const Case cases[] = {
        {false, MenuCommand::Accept, 1},
        {false, MenuCommand::Cancel, 1},
        {true, MenuCommand::Accept, 0},
        {true, MenuCommand::Cancel, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.code)) + (c.noResume ? " without Resume" : " with Resume"));
        // The cases share one manager, so a close-all left by the case before would be counted
        // again.
        VMenuMgr::GetInstance()->opQueue.RemoveAll();
        DemoIdleMenu menu(-1.0f, c.noResume);
        // Index 0 is the Resume button where it is offered and the count-down label where it is
        // not, so Accept has nothing to act on in the locked case.
        menu.selected = 0;
        menu.HandleCommand(VMenuCommand(c.code), nullptr);
        EXPECT_EQ(CloseAlls(), c.closeAlls);
        EXPECT_EQ(game->titlesMade, 0);
    }
}
} // namespace
