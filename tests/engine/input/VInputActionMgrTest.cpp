// Input actions: building and its refusals, edges over the two passes,
// blocking, auto-repeat, conflicts and combos, the stick, the device mode,
// the display binding and the device translation of bindings.
#include "ActionTestSupport.h"

#include <cmath>
#include <vector>

using namespace inputtest;

namespace
{
// Drives VInputActionMgr from raw key, mouse and joystick state to the answers a game asks for. A
// test adds groups, then their actions, then bindings, because each step refuses or needs names
// from the one before. It sets the state on the handler and calls Update with a time step, the
// current time and a pass number, where 1 is the frame pass and 2 the fixed one. Edges, ramps and
// repeats depend on what earlier updates stored, so the order of Frame, SetKey and Update calls
// matters throughout.
BindingDesc Key(int32_t code)
{
    return BindingDesc::Button(ButtonInput::Keyboard, code);
}

BindingDesc Axis(int32_t input, float direction)
{
    return MakeAxisBinding(input, direction);
}

// A missing action gives -1, so it cannot be mistaken for an action with no bindings.
int32_t CountBindings(const VInputAction* a)
{
    return a != nullptr ? static_cast<int32_t>(a->bindings.count) : -1;
}
} // namespace

TEST_F(ActionTest, BuildingRefusesDuplicatesAndMissingGroupsOrActions)
{
    ASSERT_NE(mgr->AddGroup(Id("Gameplay"), true, true, false, false), nullptr);
    ASSERT_NE(mgr->AddAction(Id("Gameplay"), Id("Jump"), false), nullptr);
    ASSERT_NE(mgr->AddAction(Id("Gameplay"), Id("Secret"), true), nullptr);
    // Left is not among them, which is what makes the second AddAxis below fail.
    for (const char* a : {"Up", "Down", "Right"})
    {
        mgr->AddAction(Id("Gameplay"), Id(a), false);
    }

    EXPECT_EQ(mgr->AddGroup(Id("gameplay"), false, false, false, false), nullptr); // ids ignore case
    EXPECT_EQ(mgr->AddAction(Id("Missing"), Id("Jump"), false), nullptr);
    EXPECT_EQ(mgr->AddAction(Id("Gameplay"), Id("Jump"), false), nullptr);
    EXPECT_EQ(mgr->AddCombo(Id("Missing"), VArray<HashedString>()), nullptr);
    EXPECT_EQ(mgr->AddAxis(Id("Missing"), Id("Up"), Id("Down"), Id("Right"), Id("Jump")), nullptr);
    // An axis over an action the group does not hold could never be updated.
    EXPECT_EQ(mgr->AddAxis(Id("Gameplay"), Id("Up"), Id("Down"), Id("Right"), Id("Left")), nullptr);
    // The refused calls must leave no half-built axis behind.
    EXPECT_EQ(mgr->GetAxisCount(), 0u);
    // Differs from the refused call only in naming Jump instead of Left, which shows that the
    // missing action was the reason.
    EXPECT_NE(mgr->AddAxis(Id("Gameplay"), Id("Up"), Id("Down"), Id("Right"), Id("Jump")), nullptr);

    EXPECT_EQ(mgr->GetGroupCount(), 1u);
    EXPECT_EQ(mgr->FindGroup(Id("Gameplay")), 0);
    EXPECT_EQ(mgr->FindGroup(Id("Missing")), -1);
    // Indices follow the order of adding and count hidden actions too, so Secret is 1.
    EXPECT_EQ(mgr->FindAction(Id("Gameplay"), Id("Secret")), 1);
    EXPECT_EQ(mgr->FindAction(Id("Gameplay"), Id("Nope")), -1);
    EXPECT_EQ(mgr->GetGroupId(0), Id("Gameplay"));
    // An index past the end gives the none id, for groups and for actions alike.
    EXPECT_TRUE(mgr->GetGroupId(1).IsNone());
    EXPECT_EQ(mgr->GetActionId(Id("Gameplay"), 0), Id("Jump"));
    EXPECT_TRUE(mgr->GetActionId(Id("Gameplay"), 9).IsNone());
    // Five actions were added and Secret is hidden, which leaves 4.
    EXPECT_EQ(mgr->CountVisibleActions(Id("Gameplay")), 4);
    EXPECT_EQ(mgr->CountVisibleActions(Id("Missing")), 0);
    // Queries on unknown names answer false or 0, so callers need not check that a group or action
    // exists.
    EXPECT_FALSE(mgr->IsHeld(Id("Missing"), Id("Jump"), 0.5f));
    EXPECT_FLOAT_EQ(mgr->GetValue(Id("Gameplay"), Id("Nope")), 0.0f);
}

TEST_F(ActionTest, PressHoldAndReleaseOverTheFramePass)
{
    // Among the groups built here, those with the second flag set move on pass 2 and those with
    // the third set move on pass 1.
    mgr->AddGroup(Id("Menus"), false, false, true, false);
    mgr->AddAction(Id("Menus"), Id("Accept"), false);
    mgr->BindInput(Id("Menus"), Id("Accept"), Key(28));
    const HashedString g = Id("Menus");
    const HashedString a = Id("Accept");

    // key down per frame -> pressed, held, released
    const struct
    {
        bool down;
        bool pressed;
        bool held;
        bool released;
        // True when the value before this update was below the threshold. In every row pressed
        // equals held and wasUp, and released equals neither held nor wasUp: on the fifth frame
        // the key is up and wasUp is false, so the release fires.
        bool wasUp;
    } frames[] = {
        {false, false, false, false, true}, {true, true, true, false, true},   {true, false, true, false, false},
        {true, false, true, false, false},  {false, false, false, true, false}, {false, false, false, false, true},
    };
    for (size_t i = 0; i < std::size(frames); ++i)
    {
        Frame();
        SetKey(28, frames[i].down);
        mgr->Update(1.0f / 60.0f, static_cast<float>(i), 1);
        // If this pass also moved the group, the press of the second frame would already have
        // turned into a plain hold before the checks.
        mgr->Update(1.0f / 60.0f, static_cast<float>(i), 2); // not its pass: nothing moves
        EXPECT_EQ(mgr->IsPressed(g, a, 0.5f), frames[i].pressed) << i;
        EXPECT_EQ(mgr->IsHeld(g, a, 0.5f), frames[i].held) << i;
        EXPECT_EQ(mgr->IsReleased(g, a, 0.5f), frames[i].released) << i;
        EXPECT_EQ(mgr->WasUp(g, a, 0.5f), frames[i].wasUp) << i;
    }
}

TEST_F(ActionTest, AFixedGroupSeesThePressOnlyOnTheFirstOfTwoSteps)
{
    mgr->AddGroup(Id("Gameplay"), true, true, false, false);
    mgr->AddAction(Id("Gameplay"), Id("Jump"), false);
    mgr->BindInput(Id("Gameplay"), Id("Jump"), Key(57));
    Frame();
    SetKey(57, true);
    mgr->Update(0.016f, 0.0f, 1); // frame pass: not this group's
    EXPECT_FALSE(mgr->IsHeld(Id("Gameplay"), Id("Jump"), 0.5f));
    mgr->Update(0.01f, 0.0f, 2);
    EXPECT_TRUE(mgr->IsPressed(Id("Gameplay"), Id("Jump"), 0.5f));
    // The key state is untouched since the last step. The press ends because the step before
    // stored the value 1, so two fixed steps within one frame do not make the action fire twice.
    mgr->Update(0.01f, 0.01f, 2);
    EXPECT_FALSE(mgr->IsPressed(Id("Gameplay"), Id("Jump"), 0.5f));
    EXPECT_TRUE(mgr->IsHeld(Id("Gameplay"), Id("Jump"), 0.5f));
}

TEST_F(ActionTest, ABlockingSequenceSilencesBlockableGroupsWhileUpdatesGoOn)
{
    mgr->AddGroup(Id("Gameplay"), true, true, false, false);
    // Utility differs from Gameplay only in the first flag, the one that makes a group blockable.
    mgr->AddGroup(Id("Utility"), false, true, false, false);
    for (const char* g : {"Gameplay", "Utility"})
    {
        mgr->AddAction(Id(g), Id("Go"), false);
        mgr->BindInput(Id(g), Id("Go"), Key(30));
    }
    app.blocked = true;
    Frame();
    SetKey(30, true);
    // Both groups are updated on this pass. Blocking hides the answers for Gameplay but does not
    // stop its state from advancing.
    mgr->Update(0.01f, 0.0f, 2);
    EXPECT_FALSE(mgr->IsPressed(Id("Gameplay"), Id("Go"), 0.5f));
    EXPECT_FLOAT_EQ(mgr->GetValue(Id("Gameplay"), Id("Go")), 0.0f);
    EXPECT_TRUE(mgr->IsBlocked(Id("Gameplay")));
    EXPECT_TRUE(mgr->IsPressed(Id("Utility"), Id("Go"), 0.5f));
    EXPECT_TRUE(mgr->AnyActive()); // no blocking for this one

    // The block ends while the key is still held: the press is not replayed.
    mgr->Update(0.01f, 0.01f, 2);
    // No update runs between clearing the flag and the checks, so the block is applied when a
    // query is made. The update just before has already moved the press into the past.
    app.blocked = false;
    EXPECT_FALSE(mgr->IsPressed(Id("Gameplay"), Id("Go"), 0.5f));
    EXPECT_TRUE(mgr->IsHeld(Id("Gameplay"), Id("Go"), 0.5f));

    // With the group no longer blockable, the same hold stays visible while the sequence blocks,
    // again without another update.
    mgr->SetBlockable(Id("Gameplay"), false);
    app.blocked = true;
    EXPECT_TRUE(mgr->IsHeld(Id("Gameplay"), Id("Go"), 0.5f));
}

TEST_F(ActionTest, RepeatFiresOnThePressAfterAThirdOfASecondThenEachStep)
{
    mgr->AddGroup(Id("Menus"), false, false, true, false);
    mgr->AddAction(Id("Menus"), Id("NavDown"), false);
    mgr->BindInput(Id("Menus"), Id("NavDown"), Key(208));
    // A power of two, so each frame time i / 64 is exact and the frame counts below do not hang on
    // rounding.
    const float dt = 1.0f / 64.0f;
    std::vector<int32_t> fired;
    for (int32_t i = 0; i <= 64; ++i) // one second held
    {
        Frame();
        SetKey(208, true);
        mgr->Update(dt, static_cast<float>(i) * dt, 1);
        if (mgr->IsPressedRepeat(Id("Menus"), Id("NavDown")))
        {
            fired.push_back(i);
        }
    }
    // 0 s, then the first frame past 0.35 s (23), then past each 0.075 s (5 frames).
    const std::vector<int32_t> expected = {0, 23, 28, 33, 38, 43, 48, 53, 58, 63};
    // 0.35 s is 22.4 frames, so frame 23 fires first; 0.075 s is 4.8 frames, so each later one
    // takes 5. The step is counted from the frame that fired: measured from the start, the fourth
    // firing after the press at 0 would be due at 0.575 s, frame 37, and not 38.
    EXPECT_EQ(fired, expected);

    Frame();
    SetKey(208, false);
    // The time is far past the next step, so only the released key can keep the repeat from
    // firing.
    mgr->Update(dt, 2.0f, 1);
    EXPECT_FALSE(mgr->IsPressedRepeat(Id("Menus"), Id("NavDown")));
    EXPECT_FALSE(mgr->IsPressedRepeat(Id("Missing"), Id("NavDown")));
}

TEST_F(ActionTest, BindingMovesAnInputWithinItsGroupUnlessAComboPairsTheActions)
{
    mgr->AddGroup(Id("Gameplay"), true, true, false, false);
    mgr->AddGroup(Id("Menus"), false, false, true, false);
    for (const char* a : {"MoveLeft", "MoveRight", "Jump", "Enter"})
    {
        mgr->AddAction(Id("Gameplay"), Id(a), false);
    }
    mgr->AddAction(Id("Menus"), Id("NavLeft"), false);
    // The combo has to be in place before the shared key is bound, because binding is what takes
    // an input away from other actions.
    VArray<HashedString> combo;
    combo.Add(Id("Jump"));
    combo.Add(Id("Enter"));
    mgr->AddCombo(Id("Gameplay"), combo);

    mgr->BindInput(Id("Gameplay"), Id("MoveRight"), Key(30));
    // A second, different input on MoveRight shows that only the matching binding is taken from it
    // later: the key goes, this axis stays, and the count is 1.
    mgr->BindInput(Id("Gameplay"), Id("MoveRight"), Axis(AxisInput::XboxLSX, 1.0f));
    mgr->BindInput(Id("Menus"), Id("NavLeft"), Key(30));
    mgr->BindInput(Id("Gameplay"), Id("MoveLeft"), Key(30));
    EXPECT_EQ(CountBindings(mgr->GetAction(Id("Gameplay"), Id("MoveRight"))), 1);
    EXPECT_EQ(CountBindings(mgr->GetAction(Id("Gameplay"), Id("MoveLeft"))), 1);
    EXPECT_EQ(CountBindings(mgr->GetAction(Id("Menus"), Id("NavLeft"))), 1); // another group keeps it
    // An axis of the other sign is another input.
    mgr->BindInput(Id("Gameplay"), Id("MoveLeft"), Axis(AxisInput::XboxLSX, -1.0f));
    EXPECT_EQ(CountBindings(mgr->GetAction(Id("Gameplay"), Id("MoveRight"))), 1);
    // Binding the same input twice to one action keeps one copy.
    mgr->BindInput(Id("Gameplay"), Id("MoveLeft"), Key(30));
    // The axis of sign -1 and the one copy of key 30.
    EXPECT_EQ(CountBindings(mgr->GetAction(Id("Gameplay"), Id("MoveLeft"))), 2);

    mgr->BindInput(Id("Gameplay"), Id("Jump"), Key(57));
    // Jump and Enter are paired by the combo, so Jump keeps the key when Enter gets it as well.
    mgr->BindInput(Id("Gameplay"), Id("Enter"), Key(57));
    EXPECT_EQ(CountBindings(mgr->GetAction(Id("Gameplay"), Id("Jump"))), 1);
    EXPECT_EQ(CountBindings(mgr->GetAction(Id("Gameplay"), Id("Enter"))), 1);
    mgr->BindInput(Id("Gameplay"), Id("MoveLeft"), Key(57)); // not a partner: both lose it
    EXPECT_EQ(CountBindings(mgr->GetAction(Id("Gameplay"), Id("Jump"))), 0);
    EXPECT_EQ(CountBindings(mgr->GetAction(Id("Gameplay"), Id("Enter"))), 0);

    mgr->UnbindAction(Id("Gameplay"), Id("MoveLeft"));
    EXPECT_EQ(CountBindings(mgr->GetAction(Id("Gameplay"), Id("MoveLeft"))), 0);
    mgr->ClearBindings(true);
    EXPECT_EQ(CountBindings(mgr->GetAction(Id("Gameplay"), Id("MoveRight"))), 0);
    // The call with true spares the bindings of Menus; the one with false below removes them too.
    EXPECT_EQ(CountBindings(mgr->GetAction(Id("Menus"), Id("NavLeft"))), 1);
    mgr->ClearBindings(false);
    EXPECT_EQ(CountBindings(mgr->GetAction(Id("Menus"), Id("NavLeft"))), 0);
}

TEST_F(ActionTest, CurveCapsSummedKeysButMouseMotionPassesThrough)
{
    mgr->AddGroup(Id("G"), false, false, true, false);
    mgr->AddAction(Id("G"), Id("A"), false);
    mgr->AddAction(Id("G"), Id("Look"), false);
    mgr->BindInput(Id("G"), Id("A"), Key(30));
    mgr->BindInput(Id("G"), Id("A"), Key(31));
    mgr->BindInput(Id("G"), Id("Look"), Axis(AxisInput::MouseX, 1.0f));
    // The inverse of the 0.1 s step given to Update below, so the two agree for the mouse axis.
    handler->invFrameTime = 10.0f;
    Frame();
    SetKey(30, true);
    SetKey(31, true);
    handler->current.mouse.lX = 50;
    mgr->Update(0.1f, 0.0f, 1);
    EXPECT_FLOAT_EQ(mgr->GetValue(Id("G"), Id("A")), 1.0f);
    // The raw value keeps the plain sum of two held keys, 1 + 1 = 2, while the value handed to
    // callers is capped at 1.
    EXPECT_FLOAT_EQ(mgr->GetAction(Id("G"), Id("A"))->rawValue, 2.0f);
    // Mouse movement is an amount of travel and not a deflection, so capping it at 1 would cut off
    // fast turns.
    EXPECT_GT(mgr->GetValue(Id("G"), Id("Look")), 1.0f);
}

TEST_F(ActionTest, TheStickIsNormalisedAndItsRampResetsOnReversal)
{
    mgr->AddGroup(Id("Overworld"), true, true, false, true);
    const struct
    {
        const char* name;
        int32_t key;
    } dirs[] = {{"MoveNorth", 17}, {"MoveSouth", 31}, {"MoveEast", 32}, {"MoveWest", 30}};
    for (const auto& d : dirs)
    {
        mgr->AddAction(Id("Overworld"), Id(d.name), false);
        mgr->BindInput(Id("Overworld"), Id(d.name), Key(d.key));
    }
    // Comes after the actions, since AddAxis refuses names the group does not hold. They are
    // passed in the order north, south, east, west.
    VInputAxis* stick =
        mgr->AddAxis(Id("Overworld"), Id("MoveNorth"), Id("MoveSouth"), Id("MoveEast"), Id("MoveWest"));
    ASSERT_NE(stick, nullptr);

    Frame();
    SetKey(17, true);
    SetKey(32, true);
    mgr->Update(0.01f, 0.0f, 2);
    // North and east both at 1 make a vector of length 1.414; scaled back to length 1, each part
    // is 0.7071. Without this, diagonals would be stronger than straight directions.
    const float h = std::sqrt(0.5f);
    EXPECT_NEAR(mgr->GetValue(Id("Overworld"), Id("MoveNorth")), h, 1e-5f);
    EXPECT_NEAR(mgr->GetValue(Id("Overworld"), Id("MoveEast")), h, 1e-5f);
    EXPECT_FLOAT_EQ(mgr->GetValue(Id("Overworld"), Id("MoveSouth")), 0.0f);
    EXPECT_FLOAT_EQ(mgr->GetValue(Id("Overworld"), Id("MoveWest")), 0.0f);

    // A ramp that started keeps its start until the direction reverses.
    stick->rampThreshold = 0.5f;
    // At the start of the ramp the length is held to 0.25, so each part reads 0.25 * 0.7071, about
    // 0.177.
    stick->initialCap = 0.25f;
    stick->rampDelay = 10.0f;
    Frame();
    // Keys 17 and 32 are not set again and still count as held, so the stick is at full length,
    // above the threshold of 0.5, and the ramp starts at this update's time.
    mgr->Update(0.01f, 1.0f, 2);
    EXPECT_FLOAT_EQ(stick->rampStart, 1.0f);
    EXPECT_NEAR(mgr->GetValue(Id("Overworld"), Id("MoveNorth")), 0.25f * h, 1e-5f);
    Frame();
    // All four keys change within one frame, so the stick never passes through the centre and the
    // new ramp start comes from the reversal itself, not from a release.
    SetKey(17, false);
    SetKey(32, false);
    SetKey(31, true);
    SetKey(30, true); // down-left: about 180 degrees
    mgr->Update(0.01f, 2.0f, 2);
    EXPECT_FLOAT_EQ(stick->rampStart, 2.0f); // reset, then started again
}

TEST_F(ActionTest, ABoundKeySwitchesThePadModeAndTheCursorOnceAnUnboundOneNever)
{
    mgr->AddGroup(Id("Menus"), false, false, true, false);
    mgr->AddAction(Id("Menus"), Id("Accept"), false);
    mgr->BindInput(Id("Menus"), Id("Accept"), Key(28));
    // Starting from the pad mode makes a switch to keyboard and mouse visible.
    mgr->deviceMode = VInputHandler::kModeXInputPad;
    Frame();
    SetKey(44, true); // bound to nothing
    mgr->Update(0.01f, 0.0f, 1);
    EXPECT_EQ(mgr->deviceMode, VInputHandler::kModeXInputPad);
    EXPECT_EQ(app.cursorClips, 0);
    Frame();
    SetKey(28, true);
    mgr->Update(0.01f, 0.5f, 1);
    EXPECT_EQ(mgr->deviceMode, VInputHandler::kModeKeyboardMouse);
    EXPECT_EQ(app.cursorClips, 1);
    // The binding that fired is stamped with the time given to Update; PickBindingForMode relies
    // on this stamp to find the most recent one.
    EXPECT_FLOAT_EQ(mgr->GetAction(Id("Menus"), Id("Accept"))->effectiveBindings[0].lastUsed, 0.5f);
    Frame();
    // Key 28 is still down but the mode is already keyboard and mouse, so the cursor is not
    // clipped a second time.
    mgr->Update(0.01f, 0.6f, 1);
    EXPECT_EQ(app.cursorClips, 1);
}

TEST_F(ActionTest, DeviceModeNumbersFollowTheHandler)
{
    // The tests assign the handler's constants straight to the manager's deviceMode, which works
    // only while both sets of numbers agree.
    EXPECT_EQ(VInputActionMgr::kKeyboardMouse, VInputHandler::kModeKeyboardMouse);
    EXPECT_EQ(VInputActionMgr::kXInputPad, VInputHandler::kModeXInputPad);
    EXPECT_EQ(VInputActionMgr::kDirectInputPad, VInputHandler::kModeJoystick);
    // With no device and no slot selected the mode is keyboard and mouse. A selected device
    // without a slot then gives the joystick mode.
    mgr->UpdateDeviceMode();
    EXPECT_EQ(mgr->deviceMode, 1);
    handler->selectedDevice = 0;
    mgr->UpdateDeviceMode();
    EXPECT_EQ(mgr->deviceMode, 3);
    // The device stays selected as well, so a selected slot takes precedence over it.
    handler->selectedXInputSlot = 0;
    mgr->UpdateDeviceMode();
    EXPECT_EQ(mgr->deviceMode, 2);
    handler->selectedDevice = -1;
    handler->selectedXInputSlot = -1;
}

TEST(PickBindingForMode, FirstThenTheMostRecentOfTheModesCategory)
{
    // Takes the binding by value, so stamping a time leaves the shared key and pad constants
    // unchanged.
    auto at = [](BindingDesc d, float t) {
        d.lastUsed = t;
        return d;
    };
    const BindingDesc key = BindingDesc::Button(ButtonInput::Keyboard, 28);
    const BindingDesc pad = BindingDesc::Button(ButtonInput::Pad, 4096);
    const BindingDesc pad2 = BindingDesc::Button(ButtonInput::Pad, 16);
    const struct
    {
        std::vector<BindingDesc> list;
        int32_t mode;
        int32_t wantInput;
        int32_t wantIndex;
    } rows[] = {
        {{}, 1, 0, 0},
        {{at(key, 0), at(pad, 0)}, 2, ButtonInput::Pad, 4096},
        {{at(key, 0), at(pad, 0)}, 3, ButtonInput::Keyboard, 28}, // none of the category: the first
        {{at(pad, 2), at(pad2, 2)}, 2, ButtonInput::Pad, 4096},   // a tie keeps the earlier
        {{at(pad, 2), at(pad2, 3)}, 2, ButtonInput::Pad, 16},
    };
    for (const auto& r : rows)
    {
        // Copied in the listed order, because both the fallback to the first binding and the tie
        // rule depend on position.
        VArray<BindingDesc> list;
        for (const BindingDesc& d : r.list)
        {
            list.Add(d);
        }
        // An empty list still returns a binding, with input and index 0, so callers always get
        // something to read.
        const BindingDesc got = VInputActionMgr::PickBindingForMode(list, r.mode);
        EXPECT_EQ(got.input, r.wantInput);
        EXPECT_EQ(got.index, r.wantIndex);
    }
}

TEST_F(ActionTest, TranslationsOfTheSelectedDeviceMakeTheEffectiveBindings)
{
    // Put into the list by hand to give AddPair a selected device whose record it can fill.
    handler->devices.Add(VInputDevice());
    handler->devices[0].vendorId = 0x1234;
    handler->devices[0].productId = 0x5678;
    handler->selectedDevice = 0;
    mgr->AddGroup(Id("G"), false, false, true, false);
    mgr->AddAction(Id("G"), Id("A"), false);
    mgr->AddAction(Id("G"), Id("Right"), false);
    mgr->AddAction(Id("G"), Id("Left"), false);
    mgr->BindInput(Id("G"), Id("A"), BindingDesc::Button(ButtonInput::Pad, 0x1000));
    mgr->BindInput(Id("G"), Id("Right"), Axis(AxisInput::XboxLSX, 1.0f));
    mgr->BindInput(Id("G"), Id("Left"), Axis(AxisInput::XboxLSX, -1.0f));
    // Without any pairs the effective binding is the same as the configured one.
    EXPECT_EQ(mgr->GetAction(Id("G"), Id("A"))->effectiveBindings[0].input, ButtonInput::Pad);

    VDeviceTranslations* t = VDeviceTranslations::GetInstance();
    t->AddPair(BindingDesc::Button(ButtonInput::Pad, 0x1000), BindingDesc::Button(ButtonInput::Joystick, 1));
    t->AddPair(BindingDesc::Button(ButtonInput::Pad, 0x1000), BindingDesc::Button(ButtonInput::Joystick, 7));
    // Only the positive direction is translated. Left is bound to the negative one and therefore
    // keeps XboxLSX below.
    t->AddPair(Axis(AxisInput::XboxLSX, 1.0f), Axis(AxisInput::JoyPosX, 1.0f));
    // The bindings were made before the pairs existed, so the effective ones are worked out again
    // here.
    mgr->RefreshBindings();
    const BindingDesc a = mgr->GetAction(Id("G"), Id("A"))->effectiveBindings[0];
    EXPECT_EQ(a.input, ButtonInput::Joystick);
    EXPECT_EQ(a.index, 1); // the first pair wins
    EXPECT_EQ(mgr->GetAction(Id("G"), Id("Right"))->effectiveBindings[0].input, AxisInput::JoyPosX);
    EXPECT_EQ(mgr->GetAction(Id("G"), Id("Left"))->effectiveBindings[0].input, AxisInput::XboxLSX);
    EXPECT_EQ(mgr->GetAction(Id("G"), Id("A"))->bindings[0].input, ButtonInput::Pad); // configured kept

    // Joystick button 1 now fires the action, and its prompt names the pad's A.
    Frame();
    // 0x80 is the high bit that marks a button as down in DirectInput's joystick state.
    handler->current.joystick.buttons[1] = 0x80;
    mgr->Update(0.01f, 1.0f, 1);
    EXPECT_TRUE(mgr->IsPressed(Id("G"), Id("A"), 0.5f));
    mgr->deviceMode = VInputHandler::kModeJoystick;
    bool image = false;
    const BindingName name = mgr->GetActionGlyphName(Id("G"), Id("A"), image);
    EXPECT_EQ(name.key, GetBindingName(BindingDesc::Button(ButtonInput::Pad, 0x1000)).key);
    handler->selectedDevice = -1;
}
