// The menu base: navigation by neighbour, by position with wrap and in list
// order; pointer presses by element kind and slider drags; state colours;
// the selection on opening; Cancel and its lock.
#include "MenuTestSupport.h"

#include "menus/VMenuLabel.h"

using namespace menutest;

namespace
{
// An element that counts what the menu asks of it.
class ProbeElement : public VMenuElement
{
public:
    ProbeElement(int32_t elementKind, bool horizontal, bool captures = false)
        : adjustsH(horizontal), capturing(captures)
    {
        // Set in the body because kind belongs to the base class and cannot stand in the
        // initialiser list.
        kind = elementKind;
    }
    bool AdjustsHorizontally() const override { return adjustsH; }
    bool CapturesInput() const override { return capturing; }
    // This override and the ones after it write down the request and do nothing else, so a test
    // reads exactly what the menu asked for.
    void Adjust(int32_t step) override { adjusts.push_back(step); }
    void AdjustBy(float delta) override { moved += delta; }
    void SetFromPointer(float x) override { pointerAt = x; }
    void EndDrag() override { ++endDrags; }
    void OnSelected() override { ++selections; }
    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override
    {
        received.push_back(command.code);
        // Passing the command on keeps the element's normal answer, so recording does not change
        // where a command goes next.
        VMenuElement::HandleCommand(command, pointer);
    }

    bool adjustsH = false;
    bool capturing = false;
    std::vector<int32_t> adjusts;
    std::vector<MenuCommand> received;
    // A sum and not a list, so a drag is judged by its total movement.
    float moved = 0.0f;
    // Stays at -1 until a position arrives. The tests use no negative positions, so the two cannot
    // be confused.
    float pointerAt = -1.0f;
    int32_t endDrags = 0;
    int32_t selections = 0;
};

class VMenuTest : public MenuFixture
{
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // The test owns this menu until Open hands it to the manager. A test that does not open it
        // has to delete it.
        menu = new RecordingMenu("M", log);
    }
    // Puts the menu on the stack and lets it settle.
    void Open() { OpenAndSettle(menu); }
    void Send(MenuCommand code) { mgr->SendCommand(code); }
    // The defaults describe a fresh press. For a drag or a release, pressed is passed as false and
    // the matching flag as true; dx and dy carry the movement since the last report.
    void Press(float x, float y, bool pressed = true, bool dragging = false, bool released = false, float dx = 0,
               float dy = 0)
    {
        MenuPointerState state;
        state.x = x;
        state.y = y;
        state.dx = dx;
        state.dy = dy;
        state.pressed = pressed;
        state.dragging = dragging;
        state.released = released;
        mgr->SendCommand(VMenuCommand(MenuCommand::Pointer), &state);
    }

    RecordingMenu* menu = nullptr;
};

// Up and down go by position: from the last element at 412 down leads to the first at 300, and up
// leads back. NavNext goes by list order, which is the same order in this column.
TEST_F(VMenuTest, AColumnWrapsBothWaysWithOneSoundPerMove)
{
    for (float y : {300.0f, 356.0f, 412.0f})
    {
        menu->AddElement(PlacedElement(512.0f, y));
    }
    Open();
    ASSERT_EQ(menu->selected, 0) << "Opened selects the first element";
    struct Move
    {
        MenuCommand code;
        int32_t to;
    };
    const Move moves[] = {{MenuCommand::NavDown, 1}, {MenuCommand::NavDown, 2}, {MenuCommand::NavDown, 0},
                          {MenuCommand::NavUp, 2},   {MenuCommand::NavUp, 1},   {MenuCommand::NavNext, 2},
                          {MenuCommand::NavNext, 0}};
    // Read after opening, so a sound played while the menu opens does not count.
    int32_t sounds = mgr->menuSoundsPlayed;
    for (const Move& m : moves)
    {
        Send(m.code);
        EXPECT_EQ(menu->selected, m.to) << EventName(m.code);
        EXPECT_EQ(mgr->menuSoundsPlayed, ++sounds);
    }
}

// Both elements stand at 440, so neither is above or below the other. Up and down find no
// candidate and leave both the selection and the sound alone.
TEST_F(VMenuTest, ElementsLevelWithTheSelectionAreIgnoredAcrossTheAxis)
{
    menu->AddElement(PlacedElement(320.0f, 440.0f));
    menu->AddElement(PlacedElement(704.0f, 440.0f));
    Open();
    const int32_t sounds = mgr->menuSoundsPlayed;
    Send(MenuCommand::NavUp);
    Send(MenuCommand::NavDown);
    EXPECT_EQ(menu->selected, 0);
    EXPECT_EQ(mgr->menuSoundsPlayed, sounds);
    Send(MenuCommand::NavRight);
    EXPECT_EQ(menu->selected, 1);
    Send(MenuCommand::NavLeft);
    EXPECT_EQ(menu->selected, 0);
    Send(MenuCommand::NavLeft);
    EXPECT_EQ(menu->selected, 1) << "wraps to the farthest on the other side";
}

TEST_F(VMenuTest, AnExplicitNeighbourWinsAndOneOutOfRangeOnlySounds)
{
    for (int i = 0; i < 5; ++i)
    {
        menu->AddElement(PlacedElement(512.0f, 200.0f + 56.0f * static_cast<float>(i)));
    }
    // By position, down from element 0 would reach element 1. The link must win and skip two
    // elements.
    menu->elements[0]->neighbourDown = 3;
    // The list ends at index 4, so 7 names no element. It must not be used as an index, nor
    // replaced by a search by position, which would reach element 4.
    menu->elements[3]->neighbourDown = 7;
    Open();
    Send(MenuCommand::NavDown);
    EXPECT_EQ(menu->selected, 3);
    const int32_t sounds = mgr->menuSoundsPlayed;
    Send(MenuCommand::NavDown);
    EXPECT_EQ(menu->selected, 3);
    EXPECT_EQ(mgr->menuSoundsPlayed, sounds + 1);
}

// NavNext follows the list and passes over the label at index 2, going from 1 to 3. From 4 it
// starts again at 0. The selection is set by hand so that each move starts from a known place.
TEST_F(VMenuTest, NextSkipsLabelsAndWrapsToTheFirst)
{
    for (int i = 0; i < 5; ++i)
    {
        VMenuElement* e = i == 2 ? new VMenuLabel() : new VMenuElement();
        e->anchorX = 512.0f;
        e->anchorY = 200.0f + 56.0f * static_cast<float>(i);
        menu->AddElement(e);
    }
    Open();
    menu->selected = 1;
    Send(MenuCommand::NavNext);
    EXPECT_EQ(menu->selected, 3);
    menu->selected = 4;
    Send(MenuCommand::NavNext);
    EXPECT_EQ(menu->selected, 0);
}

TEST_F(VMenuTest, APressActsByTheKindOfElementUnderThePointer)
{
    struct Case
    {
        int32_t kind;
        float x; // the element spans 462..562 across, 364..404 down
        float y;
        std::vector<int32_t> adjusts; // what a horizontal/vertical adjuster gets
        bool accepted;
        float pointerAt;
    };
    // The middle of the element is 512, so a spinner steps down at 480 and up at 550. A button
    // turns the press into Accept, and a drag slider takes the position itself and starts a drag.
    const Case cases[] = {
        {VMenuElement::kButton, 500.0f, 380.0f, {}, true, -1.0f},
        {VMenuElement::kSpinner, 480.0f, 380.0f, {-1}, false, -1.0f},
        {VMenuElement::kSpinner, 550.0f, 380.0f, {1}, false, -1.0f},
        {VMenuElement::kDragSlider, 530.0f, 380.0f, {}, false, 530.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        auto* m = new RecordingMenu("P", log);
        // This element takes the selection on opening, so a selected index of 1 afterwards can
        // come only from the press.
        m->AddElement(PlacedElement(512.0f, 200.0f));
        auto* probe = new ProbeElement(c.kind, c.kind != VMenuElement::kButton);
        probe->anchorX = 512.0f;
        probe->anchorY = 384.0f;
        probe->left = 462.0f;
        probe->top = 364.0f;
        probe->width = 100.0f;
        probe->height = 40.0f;
        m->AddElement(probe);
        OpenAndSettle(m);
        log.clear();
        Press(c.x, c.y);
        EXPECT_EQ(m->selected, 1);
        EXPECT_EQ(probe->adjusts, c.adjusts);
        EXPECT_EQ(std::count(log.begin(), log.end(), "P:Accept"), c.accepted ? 1 : 0);
        EXPECT_EQ(probe->pointerAt, c.pointerAt);
        EXPECT_EQ(m->dragging, c.kind == VMenuElement::kDragSlider);
        // Each case needs an empty stack. This deletes the menu and its elements at once, so m and
        // probe must not be used after it.
        mgr->DestroyAll();
    }
    // The cases open menus of their own, so the fixture's menu was not handed over.
    delete menu;
}

TEST_F(VMenuTest, AnUpDownElementTakesThePressByItsHalf)
{
    class Vertical : public ProbeElement
    {
    public:
        Vertical() : ProbeElement(VMenuElement::kUpDown, false) {}
        bool AdjustsVertically() const override { return true; }
    };
    auto* probe = new Vertical();
    probe->left = 462.0f;
    probe->top = 364.0f;
    probe->width = 100.0f;
    probe->height = 40.0f;
    menu->AddElement(probe);
    Open();
    Press(500.0f, 370.0f);
    Press(500.0f, 400.0f);
    // The element spans 364 to 404 with its middle at 384: 370 is in the upper half and steps by
    // -1, 400 in the lower and steps by 1.
    EXPECT_EQ(probe->adjusts, (std::vector<int32_t>{-1, 1}));
}

TEST_F(VMenuTest, ADragMovesTheSliderByThePointerAndKeepsTheSelection)
{
    auto* slider = new ProbeElement(VMenuElement::kDragSlider, true);
    slider->left = 300.0f;
    slider->top = 364.0f;
    slider->width = 400.0f;
    slider->height = 40.0f;
    menu->AddElement(slider);
    menu->AddElement(PlacedElement(512.0f, 500.0f));
    Open();
    // The press has to land on the slider, which spans 300 to 700, because a drag belongs to the
    // element it started on.
    Press(350.0f, 380.0f);
    ASSERT_TRUE(menu->dragging);
    // Dragging over the other element does not select it.
    Press(512.0f, 500.0f, false, true, false, 30.0f, 0.0f);
    // Only the sideways part reaches the slider: 30 - 10 = 20, and the 5 down is dropped.
    Press(512.0f, 500.0f, false, true, false, -10.0f, 5.0f);
    EXPECT_EQ(menu->selected, 0);
    EXPECT_FLOAT_EQ(slider->moved, 20.0f);
    Press(512.0f, 500.0f, false, false, true);
    EXPECT_FALSE(menu->dragging);
    // The count is a lower bound: the slider must hear that the drag ended, but hearing it more
    // than once is allowed.
    EXPECT_GE(slider->endDrags, 1);
}

TEST_F(VMenuTest, PointerPositionsAreMappedOntoTheMenuScreen)
{
    class MappedApp : public FakeApp
    {
    public:
        void GetMenuPointerMapping(float& ox, float& oy, float& sx, float& sy) const override
        {
            ox = 10.0f;
            oy = 0.0f;
            sx = 2.0f;
            sy = 4.0f;
        }
    };
    MappedApp mapped;
    // Stored before the menu opens, so the pointer events below are read through this mapping.
    VCoreApp::SetStored(&mapped);
    auto* probe = new ProbeElement(VMenuElement::kDragSlider, true);
    probe->left = 400.0f;
    probe->top = 380.0f;
    probe->width = 200.0f;
    probe->height = 20.0f;
    menu->AddElement(probe);
    Open();
    // The raw point lies outside the slider, which starts at 400 across and 380 down. The press
    // can hit it only if the mapping is applied before the element is looked up.
    Press(240.0f, 96.0f); // (240 + 10) * 2 = 500, 96 * 4 = 384
    EXPECT_FLOAT_EQ(probe->pointerAt, 500.0f);
    Press(0.0f, 0.0f, false, true, false, 5.0f, 0.0f);
    // A movement is scaled but not shifted: 5 * 2 = 10. Adding the offset would give 30.
    EXPECT_FLOAT_EQ(probe->moved, 10.0f);
    // The menu goes while the mapped app is still the stored one. The fixture's app is then put
    // back, since the local one ends with this test and would leave a dangling pointer.
    mgr->DestroyAll();
    VCoreApp::SetStored(&app);
}

TEST_F(VMenuTest, TheConstructorsSelectionSurvivesOpening)
{
    for (int i = 0; i < 3; ++i)
    {
        menu->AddElement(new ProbeElement(VMenuElement::kButton, false));
    }
    // A menu may choose its first selection before it is opened. Opening must neither replace it
    // with element 0 nor report it as a new selection, so the count of OnSelected stays at zero.
    menu->selected = 2;
    Open();
    EXPECT_EQ(menu->selected, 2);
    for (VMenuElement* e : menu->elements)
    {
        EXPECT_EQ(static_cast<ProbeElement*>(e)->selections, 0);
    }
}

// The lock holds back the closing, not the command. Unlocked, Cancel just queues a pop; the menu
// stays on the stack until the next Update, so its own handler can finish.
TEST_F(VMenuTest, CancelClosesUnlessLocked)
{
    menu->AddElement(PlacedElement(512.0f, 384.0f));
    Open();
    menu->cancelLocked = true;
    log.clear();
    Send(MenuCommand::Cancel);
    EXPECT_EQ(log, (std::vector<std::string>{"M:Cancel"})) << "the menu itself still hears it";
    EXPECT_EQ(mgr->opQueue.count, 0u);
    menu->cancelLocked = false;
    Send(MenuCommand::Cancel);
    ASSERT_EQ(mgr->opQueue.count, 1u);
    EXPECT_EQ(mgr->opQueue[0].kind, VMenuMgr::MenuOp::kPop);
}

// While an element is active it gets each command before the menu does, so NavDown reaches the
// field and not the navigation. The focus lasts until the menu receives Released, which this
// element passes on.
TEST_F(VMenuTest, ACapturingElementTakesTheFocusOnAcceptAndGivesItBack)
{
    auto* field = new ProbeElement(VMenuElement::kButton, false, true);
    menu->AddElement(field);
    Open();
    Send(MenuCommand::Accept);
    EXPECT_EQ(menu->active, 0);
    EXPECT_TRUE(field->pressed);
    // Activated and everything after reach the element first.
    ASSERT_FALSE(field->received.empty());
    EXPECT_EQ(field->received.back(), MenuCommand::Activated);
    Send(MenuCommand::NavDown);
    EXPECT_EQ(field->received.back(), MenuCommand::NavDown);
    Send(MenuCommand::Released); // forwarded to the menu, which lets go
    EXPECT_EQ(menu->active, -1);
    EXPECT_FALSE(field->pressed);
}

TEST_F(VMenuTest, ElementColoursShowTheirState)
{
    auto* plain = new VMenuElement();
    auto* other = new VMenuElement();
    auto* capturing = new ProbeElement(VMenuElement::kButton, false, true);
    auto* label = new VMenuLabel();
    auto* disabled = new VMenuElement();
    disabled->selectable = false;
    // The casts give the list a single type, without which the loop could not work out what it
    // holds.
    for (VMenuElement* e : {static_cast<VMenuElement*>(plain), other, static_cast<VMenuElement*>(capturing),
                            static_cast<VMenuElement*>(label), disabled})
    {
        menu->AddElement(e);
    }
    struct Case
    {
        int32_t selected;
        int32_t active;
        const VMenuElement* element;
        uint32_t colour;
    };
    // Elements are numbered in the order they were added: plain 0, other 1, capturing 2, label 3,
    // disabled 4. A capturing element has a colour for each mix of selected and active. In the
    // last case plain is selected, but the focus is held elsewhere, so it is drawn as dark as a
    // disabled element.
    const Case cases[] = {
        {0, -1, plain, 0xFFFFFFFFu},     {1, -1, plain, 0xFF808080u},     {0, -1, label, 0xFFC0C0C0u},
        {0, -1, disabled, 0xFF404040u},  {2, 2, capturing, 0xFF00FFFFu},  {0, 2, capturing, 0xFF00FF00u},
        {2, -1, capturing, 0xFFFF00FFu}, {0, -1, capturing, 0xFFFF0000u}, {0, 2, plain, 0xFF404040u},
    };
    for (const Case& c : cases)
    {
        menu->selected = c.selected;
        menu->active = c.active;
        EXPECT_EQ(menu->ElementColour(c.element), c.colour)
            << "selected " << c.selected << " active " << c.active << " element " << menu->IndexOf(c.element);
    }
    // The menu was not opened, so it is still the test's to delete, along with its elements.
    delete menu;
}

TEST_F(VMenuTest, QuadsShowWhileTheMenuIsTopOrUncovered)
{
    menu->AddElement(PlacedElement(512.0f, 384.0f));
    menu->AddUnderlay(80.0f, 64.0f);
    EXPECT_FALSE(menu->elements[0]->IsQuadVisible());
    Open();
    EXPECT_TRUE(menu->elements[0]->IsQuadVisible());
    OpenAndSettle(new RecordingMenu("Over", log));
    // Leaves time for both slides, this menu out and the other in, before the covered state is
    // read.
    Step(1.0f);
    EXPECT_FALSE(menu->elements[0]->IsQuadVisible());
    ASSERT_TRUE(mgr->CloseMenu());
    Step(0.0f);
    // The close has to finish first: the menu below is uncovered once the top one is gone, and its
    // quads return with that.
    Step(1.0f);
    EXPECT_TRUE(menu->elements[0]->IsQuadVisible());
}
} // namespace
