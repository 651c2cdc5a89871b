// The control groups and bindings menus on a started game with the engine's
// groups and a rebindable test group: which groups are listed and editable,
// the rows' neighbours, what the bindings menu makes of Escape, Backspace, a
// key, a key another action had and a mouse movement, Reset and Clear
// behind their confirmation, pad bindings shown only with a pad, and the
// instruction text that comes from data.
#include "ScreensFixture.h"

#include "foundation/VConfigVarMgr.h"
#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "menus/VMenuLabel.h"
#include "screens/ScreenRegistration.h"
#include "screens/VBindingsMenu.h"
#include "screens/VConfirmationMenu.h"
#include "screens/VControlGroupsMenu.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace screentest;

namespace
{
constexpr int kKeyBackspace = 0x0E;
// Key codes, not characters. The texts of the keys are looked up by the same numbers in decimal:
// 0x25 is 37, so this key's name is the text Key37, and 0x39 below is 57, so Key57.
constexpr int kKeyK = 0x25;
constexpr int kKeySpace = 0x39;
constexpr int kKeyF = 0x21;
constexpr int kKeyGrave = 0x29;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Copies by length into a std::string, so that tests can compare and search texts with the
// standard operators and a failed check prints them.
std::string Str(const VString& text)
{
    return std::string(text.GetText(), static_cast<size_t>(text.GetLength()));
}

// Writes the variable's value directly. A failed ASSERT leaves this function only, so the calling
// test goes on with the old value.
void SetDevMode(bool on)
{
    VConfigVar* var = VConfigVarMgr::GetInstance()->GetVar(HashedString::None(), Id("DevMode"));
    ASSERT_NE(var, nullptr);
    var->value.b = on;
}

// A binding cut down to device and index, with a defaulted comparison so that whole lists can be
// checked with one EXPECT_EQ. Kind and direction are dropped; the mouse test, which needs them,
// reads the BindingDesc itself.
struct Bound
{
    int32_t input;
    int32_t index;
    bool operator==(const Bound&) const = default;
};

// Adds the group Play to the started game, with one action in each role the tests need: Jump and
// Duck share inputs, Fire shares with neither, and Secret is hidden. The helpers find rows by
// name, so no test depends on where a group or an action stands in its list.
class ControlBindingsTest : public ScreensFixture
{
protected:
    void SetUp() override
    {
        // The base comes first: the screens are registered and the action manager is fetched on
        // the game it has set up.
        ScreensFixture::SetUp();
        RegisterEngineScreens();
        actions = VInputActionMgr::GetInstance();
        // A rebindable group of the game's kind: Jump and Duck may share an input.
        actions->AddGroup(Id("Play"), true, true, false, false);
        for (const char* name : {"Jump", "Fire", "Duck"})
        {
            actions->AddAction(Id("Play"), Id(name), false);
        }
        // Unlike the three above, this one is added as hidden; the row test expects the menu to
        // leave it out.
        actions->AddAction(Id("Play"), Id("Secret"), true);
        // The combo is what lets Space stay on Jump when Duck takes it too. Fire is not in it, so
        // giving Fire's F to Jump takes it away from Fire.
        VArray<HashedString> shared;
        shared.Add(Id("Jump"));
        shared.Add(Id("Duck"));
        actions->AddCombo(Id("Play"), shared);
        actions->BindInput(Id("Play"), Id("Jump"), BindingDesc::Button(ButtonInput::Keyboard, kKeySpace));
        actions->BindInput(Id("Play"), Id("Fire"), BindingDesc::Button(ButtonInput::Keyboard, kKeyF));
    }
    void TearDown() override
    {
        // The group list test ends on a case with DevMode on, so it is switched off here, before
        // the base takes the game down.
        SetDevMode(false);
        ScreensFixture::TearDown();
    }
    // Keeps the order of the action's list, which the tests rely on: a new key is expected last.
    // The action has to exist, as the result of GetAction is used unchecked.
    std::vector<Bound> Bindings(const char* group, const char* action) const
    {
        std::vector<Bound> out;
        for (const BindingDesc& d : actions->GetAction(Id(group), Id(action))->bindings)
        {
            out.push_back({d.input, d.index});
        }
        return out;
    }
    int32_t GroupIndex(const char* id) const { return actions->FindGroup(Id(id)); }
    // The element of the visible group's row.
    int32_t GroupRow(const VControlGroupsMenu& menu, const char* id) const
    {
        // groupRows pairs a row's element with the manager's group index. The result is the
        // element's place in the menu, which is what selected takes, or -1 when the group has no
        // row.
        for (const auto& [element, index] : menu.groupRows)
        {
            if (index == GroupIndex(id))
            {
                return menu.IndexOf(element);
            }
        }
        return -1;
    }
    // Action indices count within their group, so each is resolved against the group the menu
    // shows at that moment. An action that is hidden, or not in that group, gives -1.
    int32_t ActionRow(const VControlGroupsMenu& menu, const char* action) const
    {
        const HashedString group = actions->GetGroupId(menu.currentGroup);
        for (const auto& [element, index] : menu.actionRows)
        {
            if (actions->GetActionId(group, index) == Id(action))
            {
                return menu.IndexOf(element);
            }
        }
        return -1;
    }
    std::string RowText(const VControlGroupsMenu& menu, const char* action) const
    {
        const int32_t row = ActionRow(menu, action);
        return row >= 0 ? Str(menu.elements[static_cast<uint32_t>(row)]->GetText()) : std::string("<none>");
    }
    // Opens the groups menu on the group.
    VControlGroupsMenu* OpenOn(const char* group)
    {
        // The test keeps a plain pointer and never deletes the menu; Open hands it to the menu
        // manager.
        auto* menu = new VControlGroupsMenu();
        Open(menu);
        // The row is selected directly, but Enter goes through the menu's own input, so choosing
        // the group takes the same path as for a player.
        menu->selected = GroupRow(*menu, group);
        Tap(kKeyEnter);
        // EXPECT and not ASSERT, which needs a function returning void; on a mismatch the menu is
        // still returned.
        EXPECT_EQ(menu->currentGroup, GroupIndex(group));
        return menu;
    }
    // From the groups menu: opens the bindings menu of the action and gives it the key.
    void Rebind(VControlGroupsMenu* menu, const char* action, int key)
    {
        menu->selected = ActionRow(*menu, action);
        // Stops before Enter when the action has no row, as -1 is no row to choose.
        ASSERT_GE(menu->selected, 0);
        Tap(kKeyEnter);
        // The bindings menu has to be on top before the key is sent, or the groups menu would get
        // it. The check below makes sure of that.
        Settle();
        ASSERT_NE(dynamic_cast<VBindingsMenu*>(mgr->GetTopMenu()), nullptr);
        Tap(key);
        Settle();
        ASSERT_EQ(mgr->GetTopMenu(), menu) << "the bindings menu closed after one answer";
    }

    VInputActionMgr* actions = nullptr;
};

TEST_F(ControlBindingsTest, VisibleGroupsAreListedAndOnlyRebindableOnesCanBeChangedUnlessDevMode)
{
    struct Case
    {
        const char* group;
        bool devMode;
        bool editable;
    };
    // General and Menus come twice: read-only without DevMode and editable with it. Utility and
    // Play are editable without it.
    const Case cases[] = {
        {"General", false, false}, {"Menus", false, false}, {"Utility", false, true}, {"Play", false, true},
        {"General", true, true},   {"Menus", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.group) + (c.devMode ? " with DevMode" : ""));
        SetDevMode(c.devMode);
        VControlGroupsMenu* menu = OpenOn(c.group);
        EXPECT_EQ(GroupRow(*menu, "VisOnly"), -1) << "hidden";
        EXPECT_EQ(GroupRow(*menu, "GameTimeSubs"), -1) << "hidden";
        // General, Menus, Utility and Play; the two hidden groups checked above are not counted.
        EXPECT_EQ(menu->groupRows.size(), 4u);
        // The elements stand in the order fixed ones, group rows, then the rest. The one after the
        // last group row is therefore the CannotBind label in a read-only group and the first
        // action row in an editable one.
        const VMenuElement* first = menu->elements[static_cast<uint32_t>(VControlGroupsMenu::kFixedCount +
                                                                          menu->groupRows.size())];
        const bool cannotBindShown = Str(first->GetText()) == Str(VMenu::GetString(
                                                                  Id("Menus"), Id("ControlGroupsMenu"), Id("CannotBind")));
        EXPECT_EQ(cannotBindShown, !c.editable);
        for (const auto& [element, index] : menu->actionRows)
        {
            EXPECT_EQ(element->IsSelectable(), c.editable);
            // Rows are 33.6 apart. In an editable group the first action stands at 144 and the
            // second at 177.6. In a read-only group the actions start two rows lower, at 144 +
            // 67.2 = 211.2, and the label takes one place in the element order, so 1 is subtracted
            // from the index to make the first action row 0 again.
            EXPECT_FLOAT_EQ(element->anchorY, 144.0f + (c.editable ? 0.0f : 2.0f * 33.6f) +
                                            static_cast<float>(menu->IndexOf(element) -
                                                               (VControlGroupsMenu::kFixedCount +
                                                                static_cast<int32_t>(menu->groupRows.size()) +
                                                                (c.editable ? 0 : 1))) *
                                                33.6f);
        }
        EXPECT_NE(Str(menu->elements[VControlGroupsMenu::kHeader]->GetText()).find(": "), std::string::npos)
            << "the header fills both slots";
        // Closed and settled so that the next case opens its menu with none below it.
        mgr->CloseMenu();
        Settle();
    }
}

TEST_F(ControlBindingsTest, TheEndsOfTheGroupColumnLeadToBackAndSidewaysToTheActionsOnlyWhenEditable)
{
    for (const char* group : {"Play", "General"})
    {
        SCOPED_TRACE(group);
        VControlGroupsMenu* menu = OpenOn(group);
        // With four visible groups the rows run from kFixedCount to kFixedCount + 3, and whatever
        // the group shows starts at kFixedCount + 4.
        const int32_t firstGroup = VControlGroupsMenu::kFixedCount;
        const int32_t lastGroup = firstGroup + static_cast<int32_t>(menu->groupRows.size()) - 1;
        const bool editable = std::string(group) == "Play";
        menu->selected = firstGroup;
        Tap(kKeyUp);
        EXPECT_EQ(menu->selected, VControlGroupsMenu::kBack);
        menu->selected = lastGroup;
        Tap(kKeyDown);
        EXPECT_EQ(menu->selected, VControlGroupsMenu::kBack);
        menu->selected = firstGroup;
        Tap(kKeyRight);
        if (editable)
        {
            EXPECT_EQ(menu->selected, lastGroup + 1) << "the first action row";
            Tap(kKeyLeft);
            EXPECT_EQ(menu->selected, firstGroup);
        }
        else
        {
            // For General, the element after the last group is the CannotBind label, followed by
            // rows that cannot be selected, so Right has to leave the selection within the groups
            // or the fixed elements.
            EXPECT_LE(menu->selected, lastGroup) << "the labels cannot be reached";
        }
        mgr->CloseMenu();
        Settle();
    }
}

TEST_F(ControlBindingsTest, TheBindingsMenuAnswersEscapeBackspaceAndANewInput)
{
    struct Case
    {
        const char* name;
        const char* action;
        int key;
        std::vector<Bound> jump;
        std::vector<Bound> fire;
        std::vector<Bound> duck;
    };
    const Bound space{ButtonInput::Keyboard, kKeySpace};
    const Bound f{ButtonInput::Keyboard, kKeyF};
    const Bound k{ButtonInput::Keyboard, kKeyK};
    // The lists are what each action holds after the one answer, in order. F given to Jump leaves
    // Fire with none. Space given to Jump again leaves one entry, not two. Space given to Duck
    // stays on Jump as well because of the combo.
    const Case cases[] = {
        {"Escape keeps the bindings", "Jump", kKeyEscape, {space}, {f}, {}},
        {"Backspace removes them all", "Jump", kKeyBackspace, {}, {f}, {}},
        {"a new key comes last", "Jump", kKeyK, {space, k}, {f}, {}},
        {"a key another action had moves", "Jump", kKeyF, {space, f}, {}, {}},
        {"the same key again moves to the end", "Jump", kKeySpace, {space}, {f}, {}},
        {"a key a sharing action has stays there too", "Duck", kKeySpace, {space}, {f}, {space}},
        {"the console key can be bound", "Fire", kKeyGrave, {space}, {f, {ButtonInput::Keyboard, kKeyGrave}}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one action manager, so each starts from Space on Jump, F on Fire and
        // nothing on Duck. Without this, Jump would still hold K from the third case when the
        // fourth expects Space and F.
        actions->UnbindAction(Id("Play"), Id("Jump"));
        actions->UnbindAction(Id("Play"), Id("Fire"));
        actions->UnbindAction(Id("Play"), Id("Duck"));
        actions->BindInput(Id("Play"), Id("Jump"), BindingDesc::Button(ButtonInput::Keyboard, kKeySpace));
        actions->BindInput(Id("Play"), Id("Fire"), BindingDesc::Button(ButtonInput::Keyboard, kKeyF));
        VControlGroupsMenu* menu = OpenOn("Play");
        Rebind(menu, c.action, c.key);
        EXPECT_EQ(Bindings("Play", "Jump"), c.jump);
        EXPECT_EQ(Bindings("Play", "Fire"), c.fire);
        EXPECT_EQ(Bindings("Play", "Duck"), c.duck);
        // Matters for the last case: the key that elsewhere opens the console has to be taken as
        // an answer and do nothing more.
        EXPECT_FALSE(game->IsConsoleOpen());
        mgr->CloseMenu();
        Settle();
    }
}

TEST_F(ControlBindingsTest, ARowShowsItsBindingsAfterTheNameAndOnlyTheNameWhenEmpty)
{
    VControlGroupsMenu* menu = OpenOn("Play");
    // The expected names come from the same text lookup as the menu's, so the test checks how the
    // row is put together and not the wording.
    const std::string name = Str(VMenu::GetString(Id("Controls"), Id("Play"), Id("Jump")));
    const std::string space = Str(VMenu::GetString(Id("Input"), Id("Keyboard"), Id("Key57")));
    const std::string k = Str(VMenu::GetString(Id("Input"), Id("Keyboard"), Id("Key37")));
    EXPECT_EQ(RowText(*menu, "Jump"), name + ": " + space);
    Rebind(menu, "Jump", kKeyK);
    EXPECT_EQ(RowText(*menu, "Jump"), name + ": " + space + ", " + k) << "rebuilt when uncovered";
    EXPECT_EQ(menu->selected, ActionRow(*menu, "Jump")) << "the selection stays on its row";
    // Takes away both Space and K at once; the name's colon and space stay in the row with nothing
    // after them.
    Rebind(menu, "Jump", kKeyBackspace);
    EXPECT_EQ(RowText(*menu, "Jump"), name + ": ");
    EXPECT_EQ(RowText(*menu, "Secret"), "<none>") << "hidden actions are not listed";
}

TEST_F(ControlBindingsTest, AMouseMovementOfMoreThanTenCountsIsCaptured)
{
    struct Case
    {
        int32_t dx;
        int32_t dy;
        bool captured;
        int32_t axis;
        float direction;
    };
    // The limit is exclusive: 10 counts are ignored. The captured direction is the sign of the
    // movement and not its size, so 25 gives 1 and -40 gives -1.
    const Case cases[] = {
        {25, 0, true, AxisInput::MouseX, 1.0f},
        {0, -40, true, AxisInput::MouseY, -1.0f},
        {10, 0, false, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        actions->UnbindAction(Id("Play"), Id("Fire"));
        // Opened without the groups menu below it, so once it has closed no menu is left, which
        // the last check of the loop relies on.
        auto* bindings = new VBindingsMenu(Id("Play"), Id("Fire"));
        Open(bindings);
        platform::MouseState moved;
        moved.x = c.dx;
        moved.y = c.dy;
        platform::NullInput::Get().SetMouse(moved);
        RunFrame();
        RunFrame();
        const VArray<BindingDesc>& bound = actions->GetAction(Id("Play"), Id("Fire"))->bindings;
        // Read before Settle, while the menu is still there. done tells that an answer was taken,
        // not that closing has ended.
        EXPECT_EQ(bindings->done, c.captured);
        if (c.captured)
        {
            ASSERT_EQ(bound.count, 1u);
            EXPECT_EQ(bound[0].kind, BindingDesc::kAxis);
            EXPECT_EQ(bound[0].input, c.axis);
            EXPECT_EQ(bound[0].direction, c.direction);
        }
        else
        {
            EXPECT_EQ(bound.count, 0u);
            // Nothing was captured, so the menu still waits for an answer and has to be closed
            // from outside.
            mgr->CloseMenu();
        }
        Settle();
        EXPECT_EQ(mgr->GetTopMenu(), nullptr);
    }
}

TEST_F(ControlBindingsTest, TheBindingsMenuIgnoresCancelAndSuppressesTheConsoleKeyWhileOpen)
{
    auto* bindings = new VBindingsMenu(Id("Play"), Id("Jump"));
    // Checked before Open, so the lock is already set by the constructor and there is no frame in
    // which Cancel could close the menu.
    EXPECT_TRUE(bindings->cancelLocked);
    Open(bindings);
    // Escape is the Cancel key too: the menu closes through its own answer only.
    Tap(kKeyEscape);
    EXPECT_TRUE(bindings->done);
    Settle();
    EXPECT_EQ(mgr->GetTopMenu(), nullptr);
    // The console key opens the console again once the menu is gone.
    Tap(kKeyGrave);
    EXPECT_TRUE(game->IsConsoleOpen());
    Tap(kKeyGrave);
}

TEST_F(ControlBindingsTest, ResetAndClearGoThroughTheConfirmation)
{
    struct Case
    {
        const char* name;
        int32_t button;
        bool yes;
        size_t consoleKeys; // Utility's OpenConsole, rebindable, two defaults
        size_t pauseKeys;   // General's Pause, read-only, three defaults
        size_t jumpKeys;    // the test group, whose defaults the base game does not know
    };
    // Each case starts with one key on OpenConsole, none on Pause and two on Jump, so a declined
    // prompt has to leave 1, 0, 2. Reset brings back the defaults, in the read-only General too,
    // and empties Jump, which has none. Clear leaves nothing.
    const Case cases[] = {
        {"Reset declined", VControlGroupsMenu::kReset, false, 1, 0, 2},
        {"Reset", VControlGroupsMenu::kReset, true, 2, 3, 0},
        {"Clear declined", VControlGroupsMenu::kClear, false, 1, 0, 2},
        {"Clear", VControlGroupsMenu::kClear, true, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        actions->UnbindAction(Id("Utility"), Id("OpenConsole"));
        // Pause starts empty, so the three keys after Reset can only be its restored defaults.
        actions->UnbindAction(Id("General"), Id("Pause"));
        actions->UnbindAction(Id("Play"), Id("Jump"));
        actions->BindInput(Id("Utility"), Id("OpenConsole"), BindingDesc::Button(ButtonInput::Keyboard, kKeyK));
        actions->BindInput(Id("Play"), Id("Jump"), BindingDesc::Button(ButtonInput::Keyboard, kKeySpace));
        actions->BindInput(Id("Play"), Id("Jump"), BindingDesc::Button(ButtonInput::Keyboard, kKeyF));
        VControlGroupsMenu* menu = OpenOn("Play");
        menu->selected = c.button;
        Tap(kKeyEnter);
        Settle();
        // The prompt's text is checked too, since Reset and Clear use the same menu class and a
        // mix-up would otherwise pass this point.
        auto* confirm = dynamic_cast<VConfirmationMenu*>(mgr->GetTopMenu());
        ASSERT_NE(confirm, nullptr);
        const char* prompt = c.button == VControlGroupsMenu::kReset ? "ConfirmResetControls" : "ConfirmClearControls";
        EXPECT_EQ(Str(confirm->prompt->GetText()),
                  Str(VMenu::GetString(Id("Menus"), Id("ControlGroupsMenu"), Id(prompt))));
        // The confirmation opens with No selected: Enter alone declines, and Left has to come
        // first to accept.
        if (c.yes)
        {
            Tap(kKeyLeft);
        }
        Tap(kKeyEnter);
        Settle();
        EXPECT_EQ(mgr->GetTopMenu(), menu);
        EXPECT_EQ(Bindings("Utility", "OpenConsole").size(), c.consoleKeys);
        EXPECT_EQ(Bindings("General", "Pause").size(), c.pauseKeys);
        EXPECT_EQ(Bindings("Play", "Jump").size(), c.jumpKeys);
        // A comma stands between two bindings, so the row has one exactly when Jump holds two
        // keys. This shows that the row's text follows the change and not just the action's list.
        EXPECT_EQ(RowText(*menu, "Jump").find(", ") != std::string::npos, c.jumpKeys == 2) << "rebuilt";
        mgr->CloseMenu();
        Settle();
    }
}

TEST_F(ControlBindingsTest, PadBindingsShowAsGlyphsOnlyWhileAPadIsInUse)
{
    // Added after Space, so the glyph is expected behind the key's name once a pad is in use.
    actions->BindInput(Id("Play"), Id("Jump"), DefaultBinding::Pad(VPadState::kA));
    const std::string key = Str(VMenu::GetString(Id("Input"), Id("Keyboard"), Id("Key57")));
    {
        auto* menu = OpenOn("Play");
        const std::string row = RowText(*menu, "Jump");
        // The row has to end with the key's name although the pad binding is already in the
        // action's list: it is left out of the text, not unbound.
        EXPECT_EQ(row.substr(row.size() - key.size()), key);
        EXPECT_EQ(row.find(", "), std::string::npos) << "no pad in use: the key only";
        mgr->CloseMenu();
        Settle();
    }
    platform::ControllerInfo pad;
    pad.vendorId = 0x045E;
    pad.productId = 0x028E;
    pad.name = "Test pad";
    pad.productName = "Test pad";
    pad.guid = "030000005e0400008e02000000000000";
    pad.pad = true;
    pad.padSlot = 0;
    // Listed, connected in slot 0 and preferred, but only after the first menu was closed: the pad
    // has to be found while the game is running.
    platform::NullInput::Get().SetControllers({pad});
    platform::NullInput::Get().SetPadConnected(0, true);
    platform::NullInput::Get().SetPreferredController(0);
    auto* menu = OpenOn("Play");
    ASSERT_GE(VInputHandler::GetExisting()->selectedXInputSlot, 0) << "the groups menu lists the pad again";
    const std::string row = RowText(*menu, "Jump");
    EXPECT_NE(row.find(key + ", "), std::string::npos) << row;
    EXPECT_NE(row.find('\x7F'), std::string::npos) << "the pad button as an inline glyph";
}

TEST_F(ControlBindingsTest, TheInstructionFromDataIsNeverUsedAsAFormat)
{
    struct Case
    {
        const char* howTo;
        const char* text;
    };
    // Each %s is replaced by the name as plain text and everything else is kept. The third case
    // comes out unchanged, and "100%%" keeps both signs, where a printf call would print one.
    const Case cases[] = {
        {"Press a key for %s.", "Press a key for Jump."},
        {"%s %s", "Jump Jump"},
        {"%n%n%x %d %p %.999999f", "%n%n%x %d %p %.999999f"},
        {"%s at 100%%", "Jump at 100%%"},
        {"no slot", "no slot"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Str(VBindingsMenu::HowToText(VString(c.howTo), VString("Jump"))), c.text) << c.howTo;
    }
    // Built on the stack and never opened: the constructor alone has to fill in the label.
    VBindingsMenu menu(Id("Play"), Id("Jump"));
    const std::string label = Str(menu.elements[0]->GetText());
    EXPECT_NE(label.find(Str(VMenu::GetString(Id("Controls"), Id("Play"), Id("Jump")))), std::string::npos);
    // Looks for a backslash followed by the letter n, the two characters that stand for a line
    // break in the data.
    EXPECT_EQ(label.find("\\n"), std::string::npos) << "line breaks unescaped";
    EXPECT_EQ(label.find("%s"), std::string::npos);
}
} // namespace
