// The credits roll: where it starts by screen shape, how far each kind of
// line moves it, that only the lines on screen are handed out, and that it
// asks to close once; the menu over the real menu manager.
#include "FlowTestSupport.h"

#include "game/flow/CreditsMenu.h"
#include "game/flow/CreditsRoll.h"
#include "menus/MenuCommand.h"
#include "menus/VMenuMgr.h"

#include <string>

using namespace flowtest;

namespace
{
// The 4:3 screen is the base shape, where the visible area runs from 0 to 768 with nothing added
// above or below.
constexpr float k43 = 4.0f / 3.0f;

EZNode Node(const char* name)
{
    EZNode node;
    node.SetName(Id(name));
    return node;
}

EZNode Text(const char* name, const std::string& text)
{
    EZNode node = Node(name);
    node.SetText(Id("Text"), text.c_str());
    return node;
}

// A roll of one section: title, credits, one two-column block, footers.
CreditsRoll MakeRoll(int credits, int left, int right, int footers)
{
    EZNode section = Text("Section", "Title");
    for (int i = 0; i < credits; ++i)
    {
        section.AddChild(Text("Credit", "credit " + std::to_string(i)));
    }
    // Without entries on either side no block is added at all, so a roll of zeros measures just
    // its title and the closing gap.
    if (left + right > 0)
    {
        EZNode columns = Node("TwoColumn");
        for (int i = 0; i < left; ++i)
        {
            columns.AddChild(Text("Left", "left"));
        }
        for (int i = 0; i < right; ++i)
        {
            columns.AddChild(Text("Right", "right"));
        }
        section.AddChild(columns);
    }
    for (int i = 0; i < footers; ++i)
    {
        section.AddChild(Text("Footer", "a long footer"));
    }
    EZNode list = Node("Credits");
    list.AddChild(section);
    EZNode root = Node("Root");
    root.AddChild(list);
    CreditsRoll roll;
    roll.Load(root);
    roll.Reset(k43);
    return roll;
}

// Stands in for measuring wrapped text: whatever the footer says, it is three lines of 20, so a
// footer's height of 60 cannot be confused with the 56 of an ordinary line.
float ThreeLines(const VString&, void*)
{
    return 3.0f * 20.0f;
}

class CreditsTest : public FlowTest
{
protected:
    void TearDown() override
    {
        // The menu manager is a singleton, so it is destroyed here to keep queued or open menus
        // out of the next test.
        VMenuMgr::DestroyInstance();
        FlowTest::TearDown();
    }
};
} // namespace

TEST_F(CreditsTest, TheRollStartsBelowTheVisibleBottomOfEachScreenShape)
{
    const struct
    {
        float aspect;
        float start;
        // The roll starts 16 below the visible bottom. Screens narrower than 4:3 show more height:
        // at 1.25 it is 1024 / 1.25 = 819.2, which is 51.2 more than 768, half of it above the
        // top. That gives a top of -25.6 and a start of 768 + 25.6 + 16 = 809.6. Wider screens
        // keep the 4:3 values.
        float top;
    } cases[] = {{k43, 784.0f, 0.0f}, {16.0f / 9.0f, 784.0f, 0.0f}, {1.25f, 809.6f, -25.6f}, {1.0f, 912.0f, -128.0f}};
    for (const auto& c : cases)
    {
        CreditsRoll roll;
        roll.Reset(c.aspect);
        EXPECT_NEAR(roll.GetScrollY(), c.start, 1e-3f) << c.aspect;
        EXPECT_NEAR(CreditsRoll::VisibleTop(c.aspect), c.top, 1e-3f) << c.aspect;
    }
}

TEST_F(CreditsTest, EachKindOfLineMovesTheRollByItsHeight)
{
    const struct
    {
        int credits, left, right, footers;
        // A two-column block is as high as its longer side: three left and one right take three
        // rows, so the first case is (1 + 2 + 3 + 1) * 56 = 392. Footers take their height from
        // the measuring callback.
        float height;
    } cases[] = {{2, 3, 1, 0, 392.0f}, // title, two credits, three rows, the gap
                 {0, 1, 4, 0, 56.0f + 224.0f + 56.0f},
                 {0, 0, 0, 0, 112.0f},
                 {1, 0, 0, 2, 56.0f + 56.0f + 2.0f * 60.0f + 56.0f}};
    for (const auto& c : cases)
    {
        const CreditsRoll roll = MakeRoll(c.credits, c.left, c.right, c.footers);
        const float bottom = roll.Layout(k43, &ThreeLines, nullptr, nullptr);
        // Layout returns the position of the bottom, so the scroll position is subtracted to leave
        // the height alone.
        EXPECT_NEAR(bottom - roll.GetScrollY(), c.height, 1e-3f) << c.credits << " " << c.left << " " << c.footers;
    }
}

TEST_F(CreditsTest, OnlyTheLinesOnScreenAreHandedOut)
{
    const CreditsRoll roll = MakeRoll(2000, 0, 0, 0);
    VArray<CreditsRoll::Line> visible;
    const float bottom = roll.Layout(k43, nullptr, nullptr, &visible);
    // The tolerance is wider than elsewhere because the bottom lies near 112896, where
    // neighbouring floats are about 0.008 apart.
    EXPECT_NEAR(bottom - roll.GetScrollY(), 56.0f * 2002.0f, 1e-1f);
    EXPECT_EQ(visible.count, 0u); // it starts below the screen

    CreditsRoll moved = roll;
    moved.Advance(20.0f, bottom, k43); // 1280 units up
    visible.RemoveAll();
    moved.Layout(k43, nullptr, nullptr, &visible);
    EXPECT_GE(visible.count, 13u);
    EXPECT_LE(visible.count, 15u);
    for (const CreditsRoll::Line& line : visible)
    {
        EXPECT_GE(line.y + 56.0f, 0.0f);
        EXPECT_LE(line.y, 768.0f);
    }
}

TEST_F(CreditsTest, TheRollAsksToCloseOnceWhenItsBottomPassesTheTop)
{
    // Nothing is loaded, so the bottom is the scroll position itself and the time depends on the
    // starting distance alone.
    CreditsRoll empty;
    empty.Reset(k43);
    int asks = 0;
    float seconds = 0.0f;
    for (int frame = 0; frame < 1000; ++frame) // 20 s at 50 frames a second
    {
        // The bottom is laid out before the roll moves, so Advance judges the position of the
        // previous frame. After 613 frames the roll has moved 784.64, just past 784, and the
        // request comes on frame 614, at 12.28 s. The loop runs on to 20 s to catch a second
        // request.
        const float bottom = empty.Layout(k43, nullptr, nullptr, nullptr);
        if (empty.Advance(0.02f, bottom, k43))
        {
            ++asks;
            seconds = static_cast<float>(frame + 1) * 0.02f;
        }
    }
    EXPECT_EQ(asks, 1);
    EXPECT_NEAR(seconds, 12.27f, 0.03f); // 784 / 64, asked on the frame after
}

TEST_F(CreditsTest, TheMenuReadsItsDocumentScrollsAndClosesOnce)
{
    auto* menu = new CreditsMenu(true);
    // The document is read during construction, so the sections can be checked before the menu is
    // opened.
    ASSERT_EQ(menu->GetRoll().GetSections().count, 2u);
    const CreditSection& design = menu->GetRoll().GetSections()[0];
    EXPECT_STREQ(design.title.GetText(), "Design");
    EXPECT_EQ(design.credits.count, 2u);
    ASSERT_EQ(design.columns.count, 1u);
    EXPECT_EQ(design.columns[0].left.count, 3u);
    EXPECT_EQ(design.columns[0].right.count, 1u);
    EXPECT_EQ(menu->GetRoll().GetSections()[1].footers.count, 1u);
    EXPECT_TRUE(menu->IsAfterEnding());

    VMenuMgr* menus = VMenuMgr::GetInstance();
    ASSERT_TRUE(menus->OpenMenu(menu));
    // The manager is not updated in this test, so its operations stay in the queue and can be
    // counted. Counting from here leaves out what opening the menu queued.
    const uint32_t queued = menus->opQueue.count;
    for (int frame = 0; frame < 2000; ++frame)
    {
        menu->Frame(0.02f);
    }
    uint32_t pops = 0;
    for (uint32_t i = queued; i < menus->opQueue.count; ++i)
    {
        pops += menus->opQueue[i].kind == VMenuMgr::MenuOp::kPop ? 1u : 0u;
    }
    EXPECT_EQ(pops, 1u);
    EXPECT_TRUE(menu->GetRoll().IsClosing());
}

TEST_F(CreditsTest, AfterTheEndingTheDimmingFollowsTheMenusFadeInAndOut)
{
    struct Case
    {
        bool afterEnding;
        float comingIn, shown, goingOut;
    };
    // Opened from the options the dimming stays as the menus give it.
    const Case cases[] = {{true, 0.5f, 1.0f, 0.25f}, {false, 1.0f, 1.0f, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.afterEnding);
        VMenuMgr::DestroyInstance();
        VMenuMgr* menus = VMenuMgr::GetInstance();
        auto* menu = new CreditsMenu(c.afterEnding);
        ASSERT_TRUE(menus->OpenMenu(menu));
        // Update takes the current time, not a step. This first call carries out the queued
        // opening, which makes the menu the top one and starts its transition at 0.
        menus->Update(0.0f);
        ASSERT_EQ(menus->GetTopMenu(), menu);
        menus->Update(0.125f); // half its 0.25 s in-transition
        EXPECT_NEAR(menus->GetPauseOpacity(false), c.comingIn, 1e-4f);
        EXPECT_FLOAT_EQ(menus->GetPauseOpacity(true), 1.0f);
        menus->Update(1.0f);
        EXPECT_NEAR(menus->GetPauseOpacity(false), c.shown, 1e-4f);
        menus->CloseMenu();
        // The closing starts at 2.0, so 2.1875 is 0.1875 s into a transition of 0.25 s: three
        // quarters gone, a quarter of the dimming left.
        menus->Update(2.0f);
        menus->Update(2.1875f); // three quarters of its out-transition
        EXPECT_NEAR(menus->GetPauseOpacity(false), c.goingOut, 1e-4f);
        EXPECT_FLOAT_EQ(menus->GetPauseOpacity(true), 1.0f);
    }
}
