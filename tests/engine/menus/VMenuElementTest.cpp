// Menu elements: anchor placement, the shared quad's life, the click catcher
// and underlays built around elements.
#include "MenuTestSupport.h"

#include "menus/MenuQuads.h"
#include "menus/VMenuClickCatcher.h"
#include "menus/VMenuUnderlay.h"

using namespace menutest;

namespace
{
TEST(VMenuElementAnchorTest, EveryModeHangsTheRectangleFromTheAnchorFloored)
{
    struct Case
    {
        int32_t mode;
        float ax, ay, w, h;
        float left, top;
    };
    // Modes 1 to 3 put the top edge on the anchor, 4 and 5 centre on it vertically, and 6 to 8 put
    // the bottom edge there. Odd sizes show the rounding down: in mode 0, 512 - 60.5 = 451.5
    // becomes 451, and 384 - 20.5 = 363.5 becomes 363.
    const Case cases[] = {
        {5, 500, 300, 120, 40, 380, 280}, {0, 512, 384, 121, 41, 451, 363}, {1, 100, 50, 20, 10, 100, 50},
        {2, 100, 50, 21, 10, 89, 50},     {3, 100, 50, 20, 10, 80, 50},     {4, 100, 50, 20, 11, 100, 44},
        {6, 100, 50, 20, 10, 100, 40},    {7, 100, 50, 20, 10, 90, 40},     {8, 100, 50, 20, 10, 80, 40},
        {9, 100, 50, 20, 10, 90, 45}, // any other value centres like 0
    };
    for (const Case& c : cases)
    {
        float left = 0.0f;
        float top = 0.0f;
        VMenuElement::PlaceByAnchor(c.mode, c.ax, c.ay, c.w, c.h, left, top);
        EXPECT_EQ(left, c.left) << "mode " << c.mode;
        EXPECT_EQ(top, c.top) << "mode " << c.mode;
    }
}

class VMenuElementTest : public MenuFixture
{
};

TEST_F(VMenuElementTest, TheLastElementFreesTheSharedQuadAndTheNextBuildsItAgain)
{
    // An element left alive by an earlier test would keep the quad in existence and spoil the
    // checks below.
    ASSERT_EQ(VMenuElement::GetLivingCount(), 0);
    EXPECT_FALSE(menuquads::ElementQuadExists());
    // The build count is not reset between tests, so it is compared with its value at the start.
    const int32_t builds = menuquads::ElementQuadBuilds();
    auto* a = new VMenuElement();
    auto* b = new VMenuElement();
    EXPECT_TRUE(menuquads::ElementQuadExists());
    EXPECT_EQ(menuquads::ElementQuadBuilds(), builds + 1);
    delete a;
    EXPECT_TRUE(menuquads::ElementQuadExists());
    delete b;
    EXPECT_FALSE(menuquads::ElementQuadExists());
    // A single element goes through the whole cycle: its constructor builds the quad again and its
    // destructor frees it.
    delete new VMenuElement();
    EXPECT_EQ(menuquads::ElementQuadBuilds(), builds + 2);
    EXPECT_FALSE(menuquads::ElementQuadExists());
}

TEST_F(VMenuElementTest, TheClickCatcherTurnsAPressAnywhereIntoItsAccept)
{
    auto* menu = new RecordingMenu("C", log);
    auto* catcher = new VMenuClickCatcher();
    catcher->id = HashedString::FromText("Skip");
    menu->AddElement(catcher);
    OpenAndSettle(menu);
    EXPECT_FALSE(catcher->IsQuadVisible()) << "never drawn";
    // The catcher is given no rectangle here. Points near the left and right edges of the screen
    // must both hit it.
    for (float x : {3.0f, 1020.0f})
    {
        // Drops the events of opening and of the previous press, so that exactly one Accept can be
        // expected from each press.
        log.clear();
        MenuPointerState state;
        state.x = x;
        state.y = x / 2.0f;
        state.pressed = true;
        mgr->SendCommand(VMenuCommand(MenuCommand::Pointer), &state);
        EXPECT_EQ(std::count(log.begin(), log.end(), "C:Accept"), 1);
        ASSERT_NE(menu->GetSelected(), nullptr);
        EXPECT_EQ(menu->GetSelected()->GetId(), HashedString::FromText("Skip"));
    }
}

TEST_F(VMenuElementTest, AnUnderlayFramesItsElementsWithTheMargins)
{
    VMenu menu;
    menu.AddElement(PlacedElement(512.0f, 300.0f, 200.0f, 40.0f)); // 412..612 x 280..320
    menu.AddElement(PlacedElement(512.0f, 412.0f, 100.0f, 40.0f)); // 462..562 x 392..432
    // The underlay is measured in this call from the elements already added, which together cover
    // 412..612 x 280..432. The margins count on both sides: 200 + 2 * 80 = 360 wide and 152 + 2 *
    // 64 = 280 high, starting at 412 - 80 = 332 and 280 - 64 = 216.
    VMenuUnderlay* underlay = menu.AddUnderlay(80.0f, 64.0f);
    ASSERT_EQ(menu.underlays.count, 1u);
    EXPECT_EQ(underlay->width, 360.0f);
    EXPECT_EQ(underlay->height, 280.0f);
    EXPECT_EQ(underlay->left, 332.0f);
    EXPECT_EQ(underlay->top, 216.0f);
}

TEST_F(VMenuElementTest, EventsPassThroughAnElementToItsMenuButCommandsDoNot)
{
    auto* menu = new RecordingMenu("E", log);
    auto* element = PlacedElement(512.0f, 384.0f);
    menu->AddElement(element);
    OpenAndSettle(menu);
    // Opening the menu has logged events of its own, and the comparison below is with the whole
    // log.
    log.clear();
    // Accept is a command and stops at the element, while Released is an event and is handed on.
    // The log must therefore hold Released alone.
    element->HandleCommand(VMenuCommand(MenuCommand::Accept), nullptr);
    element->HandleCommand(VMenuCommand(MenuCommand::Released), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"E:Released"}));
}
} // namespace
