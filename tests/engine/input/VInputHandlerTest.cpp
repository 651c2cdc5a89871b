// The input handler on the null backend: identification, slots, selection,
// the per-frame poll with lost devices, the rest block, typing repeat and
// the vibration mixer.
#include "InputTestSupport.h"

#include "input/BindingDesc.h"

#include <cstring>
#include <string>

using namespace inputtest;

namespace
{
// A None id becomes an empty string here, so GetText is not called on it and a failed comparison
// prints plain text.
std::string Text(HashedString id)
{
    return id.IsNone() ? std::string() : std::string(id.GetText());
}

// Names are matched without regard to case, as the engine matches them.
HashedString Name(const char* text)
{
    // The tables write "" where no name is expected. It is turned into None explicitly, so the
    // result does not depend on what FromText makes of an empty string.
    return text[0] == '\0' ? HashedString::None() : HashedString::FromText(text);
}
} // namespace

TEST(ControllerIdentification, VendorAndProductGiveTypeAndGlyphSet)
{
    // The vendor alone settles the glyph set, while the type needs a known product as well:
    // 054C:09CC has no type but keeps "ps". An unknown Microsoft product still gets "XboxUnk". The
    // pair 0:0 is taken for a Microsoft pad and its vendor is rewritten to 045E, whereas 0:1 stays
    // generic with vendor 0.
    const struct
    {
        uint16_t vendor;
        uint16_t product;
        const char* type; // "" none
        const char* glyphs;
        bool microsoft;
        uint16_t vendorAfter;
    } rows[] = {
        {0x045E, 0x0000, "XboxUnk", "xbox", true, 0x045E},
        {0x045E, 0x028E, "Xbox360", "xbox", true, 0x045E},
        {0x045E, 0x028F, "Xbox360", "xbox", true, 0x045E},
        {0x045E, 0x02D1, "XboxOne", "xbox", true, 0x045E},
        {0x045E, 0x02DD, "XboxOne", "xbox", true, 0x045E},
        {0x045E, 0x02E3, "XboxOne", "xbox", true, 0x045E},
        {0x045E, 0x02FF, "XboxOne", "xbox", true, 0x045E},
        {0x045E, 0x02EA, "XboxUnk", "xbox", true, 0x045E},
        {0x054C, 0x0268, "DualShock3", "ps", false, 0x054C},
        {0x054C, 0x05C4, "DualShock4", "ps", false, 0x054C},
        {0x054C, 0x0BA0, "DualShock4", "ps", false, 0x054C},
        {0x054C, 0x09CC, "", "ps", false, 0x054C},
        {0x0000, 0x0000, "XboxUnk", "xbox", true, 0x045E},
        {0x0000, 0x0001, "", "gen", false, 0x0000},
        {0x1234, 0x5678, "", "gen", false, 0x1234},
    };
    for (const auto& r : rows)
    {
        // The vendor goes in through a variable because IdentifyController may write it back. The
        // table row is const and keeps the value that went in for the failure messages.
        uint16_t vendor = r.vendor;
        HashedString type;
        HashedString glyphs;
        bool microsoft = false;
        VInputHandler::IdentifyController(vendor, r.product, type, glyphs, microsoft);
        EXPECT_EQ(type, Name(r.type)) << std::hex << r.vendor << ":" << r.product;
        EXPECT_EQ(glyphs, Name(r.glyphs)) << std::hex << r.vendor << ":" << r.product;
        EXPECT_EQ(microsoft, r.microsoft) << std::hex << r.vendor << ":" << r.product;
        EXPECT_EQ(vendor, r.vendorAfter);
    }
}

TEST_F(HandlerTest, PadsTakeTheConnectedSlotsInOrderAndTheRestGetFfIds)
{
    // Slots 0 and 1 are connected, and three of the five devices carry the true flag. The first
    // and third take the two slots. The fourth finds none left and gets -1, as do the two devices
    // without the flag.
    VInputHandler& h = Start({Controller(0x045E, 0x028E, true), Controller(0x054C, 0x05C4, false),
                              Controller(0x045E, 0x028E, true), Controller(0x045E, 0x028F, true),
                              Controller(0x0000, 0x0000, false)},
                             {0, 1});
    ASSERT_EQ(h.devices.count, 5u);
    // An id is vendor and product in lower-case hex, then the slot in two digits, or ff for slot
    // -1. The last device went in as 0:0 and reads 045e0000, so the id is built after
    // identification has corrected the vendor.
    const struct
    {
        int32_t slot;
        const char* id;
        const char* glyphs;
    } rows[] = {
        {0, "045e028e_00", "xbox"},  {-1, "054c05c4_ff", "ps"},   {1, "045e028e_01", "xbox"},
        {-1, "045e028f_ff", "xbox"}, {-1, "045e0000_ff", "xbox"},
    };
    for (uint32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(h.devices[i].xinputSlot, rows[i].slot) << i;
        EXPECT_EQ(Text(h.devices[i].deviceId), rows[i].id) << i;
        EXPECT_EQ(h.devices[i].glyphSet, Name(rows[i].glyphs)) << i;
    }
    // The fourth device searched on from slot 2 and met no connected one, which leaves the search
    // position past the last slot, 3.
    EXPECT_EQ(h.nextXInputSlot, 4);
}

TEST_F(HandlerTest, AGapInTheConnectedSlotsIsSkipped)
{
    // With slots 1 and 3 connected, the first pad passes over 0 and the second passes over 2. The
    // slot in the id is the real one, 03, and not the position in the device list.
    VInputHandler& h = Start({Controller(0x045E, 0x02FF, true), Controller(0x045E, 0x02FF, true)}, {1, 3});
    EXPECT_EQ(h.devices[0].xinputSlot, 1);
    EXPECT_EQ(h.devices[1].xinputSlot, 3);
    EXPECT_EQ(Text(h.devices[1].deviceId), "045e02ff_03");
}

TEST_F(HandlerTest, SelectionByIndexByIdAndAsPreferred)
{
    VInputHandler& h =
        Start({Controller(0x045E, 0x028E, true), Controller(0x1234, 0x0001, false, "Stick")}, {0});
    // A device with a slot is read through that slot, so selecting it must not open a joystick.
    h.SelectController(0, nullptr);
    EXPECT_EQ(h.selectedXInputSlot, 0);
    EXPECT_FALSE(null.IsJoystickOpen());

    bool notFound = false;
    // The id is given with an upper-case FF and still finds the device stored as 12340001_ff. The
    // new device has no slot, so this time the joystick with index 1 is opened and a latch of its
    // rest position is left pending.
    h.SelectControllerByName("12340001_FF", notFound, nullptr);
    EXPECT_FALSE(notFound);
    EXPECT_EQ(h.selectedDevice, 1);
    EXPECT_EQ(h.selectedXInputSlot, -1);
    EXPECT_EQ(null.GetOpenJoystick(), 1);
    EXPECT_TRUE(h.latchPending);
    EXPECT_EQ(Text(h.GetCurrentDeviceId()), "12340001_ff");
    EXPECT_EQ(h.GetCurrentDeviceDisplayName(), "Stick");

    // An empty or null name is no request: the selection stays and notFound is not raised. An
    // unknown id also keeps the selection but does raise it.
    h.SelectControllerByName("", notFound, nullptr);
    h.SelectControllerByName(nullptr, notFound, nullptr);
    EXPECT_FALSE(notFound);
    EXPECT_EQ(h.selectedDevice, 1);
    h.SelectControllerByName("deadbeef_ff", notFound, nullptr);
    EXPECT_TRUE(notFound);
    EXPECT_EQ(h.selectedDevice, 1);

    // An index outside the list behaves differently from an unknown id. With two devices, 7 clears
    // the selection and closes the open joystick.
    h.SelectController(7, nullptr);
    EXPECT_EQ(h.selectedDevice, -1);
    EXPECT_EQ(h.selectedXInputSlot, -1);
    EXPECT_FALSE(null.IsJoystickOpen());
    EXPECT_TRUE(h.GetCurrentDeviceId().IsNone());

    h.SelectPreferredController(nullptr); // the system prefers none
    EXPECT_EQ(h.selectedDevice, -1);
    null.SetPreferredController(1);
    h.SelectPreferredController(nullptr);
    EXPECT_EQ(h.selectedDevice, 1);
}

TEST_F(HandlerTest, DisplayNameComesFromTheLastProviderForTypedDevices)
{
    VInputHandler& h =
        Start({Controller(0x045E, 0x028E, true, "Raw name"), Controller(0x1234, 1, false, "Plain")});
    // Without a provider even a typed device shows its raw name. Once two are registered the later
    // one wins, so the "first" answer must not appear.
    EXPECT_EQ(h.GetDeviceDisplayName(h.devices[0]), "Raw name");
    ControllerNameProviders().Add([](HashedString) { return VString("first"); });
    ControllerNameProviders().Add([](HashedString type) { return VString(type.GetText()); });
    EXPECT_EQ(h.GetDeviceDisplayName(h.devices[0]), "Xbox360");
    EXPECT_EQ(h.GetDeviceDisplayName(h.devices[1]), "Plain"); // no type: its own name
    // The provider list is reached through a free function and not through the handler, so entries
    // left in it would change the names seen by later tests.
    ControllerNameProviders().Clear();
}

TEST_F(HandlerTest, UpdateCopiesEveryDeviceAndKeepsThePreviousFrame)
{
    VInputHandler& h = Start({Controller(0x045E, 0x028E, true)}, {0});
    h.SelectController(0, nullptr);
    null.SetKey(0x1E, true);
    platform::MouseState m;
    m.x = 3;
    m.y = -4;
    m.wheel = 120;
    m.buttons[1] = 0x80;
    null.SetMouse(m);
    platform::PadState p;
    p.buttons = platform::PadButton::A;
    p.leftTrigger = 200;
    p.leftY = -5;
    null.SetPadState(0, p);
    // The pad is copied although the mode passed is 1, because it is the selected device. The
    // inverse frame time is 1 / 0.02 = 50.
    h.Update(0.02f, 1);
    EXPECT_FLOAT_EQ(h.frameTime, 0.02f);
    EXPECT_FLOAT_EQ(h.invFrameTime, 50.0f);
    EXPECT_TRUE(h.IsKeyDown(0x1E));
    EXPECT_EQ(h.current.mouse.lX, 3);
    EXPECT_EQ(h.current.mouse.lY, -4);
    EXPECT_EQ(h.current.mouse.lZ, 120);
    EXPECT_NE(h.current.mouse.buttons[1], 0);
    EXPECT_EQ(h.current.pad.buttons, VPadState::kA);
    EXPECT_EQ(h.current.pad.leftTrigger, 200);
    EXPECT_EQ(h.current.pad.thumbLY, -5);
    // No joystick while a pad is selected: centred hats.
    EXPECT_EQ(h.current.joystick.pov[0] & 0xFFFF, 0xFFFFu);

    // The second poll releases the key with a frame time of zero. The inverse must then be 0
    // instead of a division by zero, and the key must still be down in the previous frame, which
    // is what edge detection compares against.
    null.SetKey(0x1E, false);
    h.Update(0.0f, 1);
    EXPECT_FLOAT_EQ(h.invFrameTime, 0.0f);
    EXPECT_FALSE(h.IsKeyDown(0x1E));
    EXPECT_NE(h.previous.keys[0x1E], 0);
    EXPECT_EQ(h.current.mouse.lX, 0); // motion is per poll
}

TEST_F(HandlerTest, AFailedPollReleasesThatDevice)
{
    VInputHandler& h = Start({Controller(0x1234, 1, false)});
    h.SelectController(0, nullptr);
    platform::JoystickState js;
    js.axes[3] = -32768; // a trigger at its rest end
    // The rest block is copied from the current state, so a poll with the trigger at -32768 has to
    // come before LatchState. Otherwise the rest would hold the default axes.
    h.Update(0.01f, 3);
    null.SetJoystickState(js);
    h.Update(0.01f, 3);
    h.LatchState();

    null.SetKey(0x11, true);
    platform::MouseState m;
    m.x = 40;
    m.buttons[0] = 0x80;
    null.SetMouse(m);
    js.axes[0] = 30000;
    js.axes[3] = 32767;
    js.buttons[5] = 0x80;
    js.pov[0] = 9000;
    null.SetJoystickState(js);
    h.Update(0.01f, 3);
    // These two must hold before the failure, or the released state checked below would prove
    // nothing.
    ASSERT_TRUE(h.IsKeyDown(0x11));
    ASSERT_NE(h.current.joystick.buttons[5], 0);

    const int32_t acquiresBefore = null.acquireCount[0] + null.acquireCount[1] + null.acquireCount[2];
    null.SetPollFails(platform::NullInputDevice::Keyboard, true);
    null.SetPollFails(platform::NullInputDevice::Mouse, true);
    null.SetPollFails(platform::NullInputDevice::Joystick, true);
    // Motion is used up by a poll, so it is set again. Without this lX would read 0 even if the
    // failed poll were ignored.
    null.SetMouse(m);
    h.Update(0.01f, 3);
    EXPECT_FALSE(h.IsKeyDown(0x11));
    EXPECT_EQ(h.current.mouse.lX, 0);
    EXPECT_EQ(h.current.mouse.buttons[0], 0);
    EXPECT_EQ(h.current.joystick.buttons[5], 0);
    EXPECT_EQ(h.current.joystick.pov[0] & 0xFFFF, 0xFFFFu);
    // A lost joystick falls back to its rest block and not to zero. For axis 3, resting at -32768,
    // a zero would look like a trigger pulled halfway.
    EXPECT_EQ(h.current.joystick.axes[0], h.rest.joystick.axes[0]);
    EXPECT_EQ(h.current.joystick.axes[3], -32768);
    // Nothing reads as deflected through a binding either.
    bool active = false;
    bool mouse = false;
    // The binding measures the axis against the rest block, so equal values give 0 and leave the
    // binding inactive.
    const BindingDesc trigger = MakeAxisBinding(AxisInput::JoyPosX + 3, 1.0f);
    EXPECT_FLOAT_EQ(EvaluateBinding(trigger, h.current, h.rest, active, mouse), 0.0f);
    EXPECT_FALSE(active);
    // Every device was asked back.
    EXPECT_EQ(null.acquireCount[0] + null.acquireCount[1] + null.acquireCount[2], acquiresBefore + 3);
}

TEST_F(HandlerTest, APadThatStopsAnsweringIsDisconnectedAndReleased)
{
    VInputHandler& h = Start({Controller(0x045E, 0x028E, true)}, {0});
    h.SelectController(0, nullptr);
    platform::PadState p;
    p.buttons = platform::PadButton::B;
    null.SetPadState(0, p);
    h.Update(0.01f, 2);
    ASSERT_EQ(h.current.pad.buttons, VPadState::kB);
    null.SetPadFails(0, true);
    // One failed read is enough to mark the slot as disconnected, and button B is released in the
    // same update, so nothing stays held.
    h.Update(0.01f, 2);
    EXPECT_FALSE(h.xinputConnected[0]);
    EXPECT_EQ(h.current.pad.buttons, 0);
    null.SetPadFails(0, false);
    h.Update(0.01f, 2);
    EXPECT_FALSE(h.xinputConnected[0]); // until the next refresh
    // The flag makes the next Update look for pads again and is cleared by it. Until then a slot
    // marked as disconnected stays so, even if its pad would answer.
    h.rescanXInput = true;
    h.Update(0.01f, 2);
    EXPECT_TRUE(h.xinputConnected[0]);
    EXPECT_FALSE(h.rescanXInput);
}

TEST_F(HandlerTest, LatchSnapsTheAxesOfTheRestBlockAndLeavesSliders)
{
    VInputHandler& h = Start({Controller(0x1234, 1, false)});
    h.SelectController(0, nullptr);
    platform::JoystickState js;
    // The values straddle the snapping limit of half the range. 16385 goes to 32767 but 16384 goes
    // to 0; -16385 goes to -32768 but -16384 goes to 0. A stick slightly off centre thus rests at
    // 0 and a trigger at its end stop.
    const int32_t values[6] = {16385, 16384, -16384, -16385, 32767, -32768};
    const int32_t snapped[6] = {32767, 0, 0, -32768, 32767, -32768};
    for (int i = 0; i < 6; ++i)
    {
        js.axes[i] = values[i];
        js.forceAxes[i] = values[i];
    }
    js.sliders[0] = 20000;
    null.SetJoystickState(js);
    h.Update(0.01f, 3);
    h.LatchState();
    EXPECT_FALSE(h.latchPending);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(h.rest.joystick.axes[i], snapped[i]) << i;
        EXPECT_EQ(h.rest.joystick.forceAxes[i], snapped[i]) << i;
    }
    EXPECT_EQ(h.rest.joystick.sliders[0], 20000);
    // The axis now reads 0 and would snap to 0, so a rest value still at 32767 shows that the
    // second latch did nothing.
    js.axes[0] = 0;
    null.SetJoystickState(js);
    h.Update(0.01f, 3);
    h.LatchState(); // not pending: the rest stays
    EXPECT_EQ(h.rest.joystick.axes[0], 32767);
}

TEST_F(HandlerTest, ADualShock4OnTheJoystickLosesItsTriggerButtons)
{
    VInputHandler& h = Start({Controller(0x054C, 0x05C4, false)});
    h.SelectController(0, nullptr);
    platform::JoystickState js;
    // Button 8 is pressed along with 6 and 7 to show that the correction clears just those two.
    js.buttons[6] = js.buttons[7] = js.buttons[8] = 0x80;
    js.axes[3] = js.axes[4] = -32768;
    null.SetJoystickState(js);
    // The order matters: the poll fills the current state, the latch takes the rest from it, and
    // the correction then works on both. Axes 3 and 4 must keep their rest of -32768 through it.
    h.Update(0.01f, 3);
    h.LatchState();
    h.FixDualShock4Axes();
    EXPECT_EQ(h.current.joystick.buttons[6], 0);
    EXPECT_EQ(h.current.joystick.buttons[7], 0);
    EXPECT_NE(h.current.joystick.buttons[8], 0);
    EXPECT_EQ(h.rest.joystick.axes[3], -32768);
    EXPECT_EQ(h.rest.joystick.axes[4], -32768);
    bool active = false;
    bool mouse = false;
    EXPECT_FLOAT_EQ(EvaluateBinding(MakeAxisBinding(7, 1.0f), h.current, h.rest, active, mouse), 0.0f);
}

TEST_F(HandlerTest, KeyRepeatsAfterAQuarterSecondThenEveryTwentiethOnTheFrameItRunsOut)
{
    VInputHandler& h = Start({});
    // Frames of 1/64 s: 0.25 s is frame 16; 0.05 s runs out on the 4th frame after.
    const float frame = 1.0f / 64.0f;
    null.SetKey(0x1E, true);
    std::vector<int> hits;
    for (int f = 0; f <= 28; ++f)
    {
        // The first update passes no time, so the press itself is at time zero and frame f is at
        // f/64 s.
        h.Update(f == 0 ? 0.0f : frame, 1);
        if (h.IsKeyNewlyDown(0x1E))
        {
            hits.push_back(f);
        }
    }
    // 0.05 s is 3.2 frames, hence a hit on the fourth. The excess is not carried over: if it were,
    // the repeats after frame 16 would fall on 20, 23 and 26 instead of 20, 24 and 28.
    EXPECT_EQ(hits, (std::vector<int>{0, 16, 20, 24, 28}));

    // Another key takes the repeat over; the first repeats no more.
    null.SetKey(0x30, true);
    h.Update(frame, 1);
    EXPECT_FALSE(h.IsKeyNewlyDown(0x1E));
    EXPECT_TRUE(h.IsKeyNewlyDown(0x30));
    // The first key is still held. Twenty frames are 0.3125 s, longer than the initial delay, so a
    // repeat of its own would show up here.
    for (int f = 0; f < 20; ++f)
    {
        h.Update(frame, 1);
        EXPECT_FALSE(h.IsKeyNewlyDown(0x1E)) << f;
    }
    null.ClearKeys();
    h.Update(frame, 1);
    EXPECT_FALSE(h.IsKeyNewlyDown(0x30));
}

TEST_F(HandlerTest, VibrationGoesToTheSelectedPadsSlot)
{
    VInputHandler& h = Start({Controller(0x045E, 0x028E, true), Controller(0x045E, 0x028E, true)}, {0, 1});
    h.SelectController(1, nullptr);
    ASSERT_EQ(h.selectedXInputSlot, 1);
    // The times are points on the envelope's clock and not durations. The low motor rises until
    // 0.5, holds until 1.0 and fades until 2.0. The high motor has its attack end at its start, so
    // it begins at full strength with no rise to divide by.
    VVibrationEnvelope e;
    e.start = 0.0f;
    e.lowStrength = 1.0f;
    e.lowAttackEnd = 0.5f;
    e.lowHoldEnd = 1.0f;
    e.lowReleaseEnd = 2.0f;
    e.highStrength = 0.5f;
    e.highAttackEnd = 0.0f;
    e.highHoldEnd = 1.0f;
    e.highReleaseEnd = 1.0f;
    h.AddVibration(e);
    // Low is 0.25 / 0.5 = half of strength 1.0, and high is its full strength of 0.5. Both come to
    // 0.5 * 65535, cut down to 32767.
    h.Update(0.25f, 2); // clock 0.25: low rising, high held
    ASSERT_FALSE(null.GetRumbles().empty());
    EXPECT_EQ(null.GetRumbles().back().slot, 1);
    EXPECT_EQ(null.GetRumbles().back().low, 32767);
    EXPECT_EQ(null.GetRumbles().back().high, 32767);
    // Low has 2.0 - 1.5 = 0.5 s left of a release lasting 1 s, so it is at half again. High ended
    // at 1.0.
    h.Update(1.25f, 2); // clock 1.5: low half released, high over
    EXPECT_EQ(null.GetRumbles().back().low, 32767);
    EXPECT_EQ(null.GetRumbles().back().high, 0);
    // Removing the envelope is not enough: a zero must also be sent, or the motor would keep its
    // last strength.
    h.Update(1.0f, 2); // clock 2.5: over and dropped
    EXPECT_EQ(h.envelopes.count, 0u);
    EXPECT_EQ(null.GetRumbles().back().low, 0);

    const size_t sent = null.GetRumbles().size();
    h.Update(0.1f, 1); // keyboard mode: the mixer rests
    EXPECT_EQ(null.GetRumbles().size(), sent);
    // Pausing sends one command at once, without waiting for an Update. While paused the clock
    // stands still, so envelopes would go on from where they were.
    h.SetVibrationPaused(true);
    ASSERT_EQ(null.GetRumbles().size(), sent + 1);
    EXPECT_EQ(null.GetRumbles().back().slot, 1);
    const float clock = h.vibrationClock;
    h.Update(0.1f, 2);
    EXPECT_FLOAT_EQ(h.vibrationClock, clock);
    // The other connected pad, in slot 0, must not have received a single command during the test.
    for (const auto& r : null.GetRumbles())
    {
        EXPECT_EQ(r.slot, 1);
    }
}

TEST_F(HandlerTest, ListingAgainAndDestroyingCloseTheOldDevicesFirst)
{
    VInputHandler& h = Start({Controller(0x1234, 1, false), Controller(0x045E, 0x028E, true)}, {0});
    h.SelectController(0, nullptr);
    ASSERT_EQ(null.joystickOpens, 1);
    // Listing again drops the selection, because device indices may mean something else
    // afterwards. The old pad is closed before the new one is opened, so one stays open and not
    // two.
    h.InitInputDevices(nullptr); // the menus list again
    EXPECT_EQ(null.joystickCloses, 1);
    EXPECT_FALSE(null.IsJoystickOpen());
    EXPECT_EQ(h.selectedDevice, -1);
    EXPECT_EQ(null.openPads, 1);
    h.SelectController(0, nullptr);
    // The reference h is dead after this call, so the checks below read the backend alone. Equal
    // numbers of opens and closes show that nothing was leaked or closed twice.
    VInputHandler::DestroyInstance();
    EXPECT_FALSE(null.IsJoystickOpen());
    EXPECT_EQ(null.openPads, 0);
    EXPECT_EQ(null.joystickOpens, null.joystickCloses);
    EXPECT_EQ(null.padOpens, null.padCloses);
}

TEST_F(HandlerTest, GenericGlyphSetsBecomeTheSelectedDevicesOwn)
{
    VInputHandler& h = Start({Controller(0x054C, 0x05C4, false)});
    HashedString set = HashedString::FromText("Xbox");
    // With no device selected there is no set to put in its place, so the generic name comes back
    // unchanged.
    h.ResolveGlyphSet(set); // nothing selected
    EXPECT_EQ(set, Name("Xbox"));
    h.SelectController(0, nullptr);
    for (const char* generic : {"Xbox", "Gen", "PS"})
    {
        HashedString s = HashedString::FromText(generic);
        h.ResolveGlyphSet(s);
        EXPECT_EQ(s, HashedString::FromText("ps")) << generic;
    }
    HashedString other = HashedString::FromText("Keyboard");
    h.ResolveGlyphSet(other);
    EXPECT_EQ(other, HashedString::FromText("Keyboard"));
}

TEST_F(HandlerTest, MissingKeyboardAndMouseReadIdle)
{
    // Both are taken away before Start, since that is where the handler opens its devices.
    null.SetHasKeyboard(false);
    null.SetHasMouse(false);
    VInputHandler& h = Start({});
    // The backend reports the key as down, so reading it as up shows that a keyboard which was not
    // there at the start is not polled. It must not be acquired either.
    null.SetKey(0x1E, true);
    h.Update(0.01f, 1);
    EXPECT_FALSE(h.IsKeyDown(0x1E));
    EXPECT_EQ(null.acquireCount[0], 0);
}

TEST_F(HandlerTest, KeyNamesComeFromTheLayout)
{
    VInputHandler& h = Start({});
    h.BuildKeyNames();
    // The first index is the scan code, the second is 0 for the plain character and 1 for the
    // shifted one. Scan code 0x03 is the 2 key, whose shifted character is @ on a US layout.
    EXPECT_EQ(h.keyChars[0x10][0], 'q');
    EXPECT_EQ(h.keyChars[0x10][1], 'Q');
    EXPECT_EQ(h.keyChars[0x03][1], '@');
}
