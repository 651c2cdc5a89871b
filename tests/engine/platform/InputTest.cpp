// The input family: the null backend's scripted devices, the key characters,
// and the SDL backend with SDL's virtual joysticks.
#include "platform/Input.h"
#include "platform/Backend.h"
#include "platform/InputVirtual.h"
#include "platform/Window.h"
#include "platform/null/NullInput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

using namespace platform;

namespace
{
// Fills in only what a device says of itself. The slot stays at its default here, because handing
// out slots is the listing's work and the tests check the result.
ControllerInfo Controller(uint16_t vendor, uint16_t product, bool pad)
{
    ControllerInfo c;
    c.vendorId = vendor;
    c.productId = product;
    c.pad = pad;
    c.name = "pad";
    return c;
}

// The null backend is one shared object, so its script and its counters would carry over from test
// to test. Resetting on both sides protects these tests from earlier ones, and later ones from
// these.
class NullInputTest : public ::testing::Test
{
protected:
    void SetUp() override { NullInput::Get().Reset(); }
    void TearDown() override { NullInput::Get().Reset(); }
    NullInput& in = NullInput::Get();
};
} // namespace

TEST_F(NullInputTest, ListingGivesPadsTheSlotsInOrderAndClosesTheLastListingFirst)
{
    // Slots count pads only, not places in the listing. With pad, plain stick, pad, the slots come
    // out as 0, -1 and 1, so the third device has index 2 but slot 1.
    in.SetControllers(
        {Controller(0x045E, 0x028E, true), Controller(0x1234, 1, false), Controller(0x045E, 0x02FF, true)});
    std::vector<ControllerInfo> list = GetInputDevices().ListControllers();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].padSlot, 0);
    EXPECT_EQ(list[1].padSlot, -1);
    EXPECT_EQ(list[2].padSlot, 1);
    // The argument is an index into the listing, here the plain stick, which has no pad slot. The
    // listing has already opened both pads by itself, hence the 2 below.
    EXPECT_TRUE(in.OpenJoystick(1));
    EXPECT_EQ(in.openPads, 2);

    // A new listing first closes the open joystick and both pads, then opens the pads again: two
    // pad closes are counted and two pads are open afterwards. The joystick is not reopened; the
    // caller has to do that.
    in.ListControllers();
    EXPECT_FALSE(in.IsJoystickOpen());
    EXPECT_EQ(in.joystickCloses, 1);
    EXPECT_EQ(in.padCloses, 2);
    EXPECT_EQ(in.openPads, 2);
    // Three devices make 0 to 2 the valid indexes.
    EXPECT_FALSE(in.OpenJoystick(3)); // outside the listing
}

TEST_F(NullInputTest, FailedPollsLeaveTheCallersStateAndMotionIsReportedOnce)
{
    in.SetKey(0x1E, true);
    uint8_t keys[kKeyCount] = {};
    ASSERT_TRUE(in.PollKeyboard(keys));
    EXPECT_EQ(keys[0x1E], 0x80);
    in.SetPollFails(NullInputDevice::Keyboard, true);
    // The 7 is a marker that no successful poll has written. If it is still there after the failed
    // poll, the caller's array was left alone, so a caller can go on with its last good state.
    keys[5] = 7;
    EXPECT_FALSE(in.PollKeyboard(keys));
    EXPECT_EQ(keys[5], 7);

    MouseState m;
    m.x = 5;
    m.wheel = 120;
    // Movement and wheel are amounts since the last poll, so they are handed out once. The second
    // poll has to write zeros over the 5 that is still in the caller's struct; leaving it would
    // move the pointer twice.
    in.SetMouse(m);
    MouseState out;
    ASSERT_TRUE(in.PollMouse(out));
    EXPECT_EQ(out.x, 5);
    ASSERT_TRUE(in.PollMouse(out));
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.wheel, 0);
}

TEST(KeyCharacters, UsLayoutGivesFourCharactersPerKey)
{
    // This suite has no fixture, so the default layout is restored by hand in case an earlier test
    // changed it.
    NullInput::Get().Reset();
    uint8_t chars[kKeyCount][4];
    NullInput::Get().GetKeyCharacters(chars);
    // The four places fit plain, Shift, Caps Lock and both together. A letter gives "aAAa", since
    // Shift and Caps Lock cancel out, while a digit gives "1!1!", since Caps Lock leaves it alone.
    // Code 0x4F types 1 in all four.
    const struct
    {
        uint8_t code;
        const char* four;
    } rows[] = {
        {0x1E, "aAAa"}, {0x02, "1!1!"}, {0x1A, "[{[{"}, {0x39, "    "}, {0x4F, "1111"}, {0x28, "'\"'\""},
    };
    for (const auto& r : rows)
    {
        for (int i = 0; i < 4; ++i)
        {
            // The code is printed as an int because a uint8_t would come out as a character.
            EXPECT_EQ(chars[r.code][i], static_cast<uint8_t>(r.four[i])) << int(r.code) << " " << i;
        }
    }
    EXPECT_EQ(chars[0x3B][0], 0); // F1 types nothing
    EXPECT_EQ(chars[0xC8][1], 0); // nor does Up
}

TEST(KeyCharacters, AnotherLayoutsLettersFollowTheirKeys)
{
    // The table holds one lower-case character per key code, and zero for a key that types
    // nothing. The capital in place 1 is worked out from it: 'a' at 0x10 gives 'A'.
    uint8_t azerty[kKeyCount] = {};
    azerty[0x10] = 'a';
    azerty[0x1E] = 'q';
    NullInput::Get().SetLayout(azerty);
    uint8_t chars[kKeyCount][4];
    NullInput::Get().GetKeyCharacters(chars);
    EXPECT_EQ(chars[0x10][1], 'A');
    EXPECT_EQ(chars[0x1E][0], 'q');
    // A key missing from the table gives 0 instead of falling back to its US letter, so a layout
    // replaces the default one entirely.
    EXPECT_EQ(chars[0x11][0], 0);
    // The checks above do not leave the function when they fail, so this line is reached and the
    // layout does not leak into other tests.
    NullInput::Get().Reset();
}

#if defined(VOST_TEST_HAVE_SDL)
TEST(SdlKeyTable, UsbKeysMapToTheEngineKeyCodes)
{
    // The left column holds USB keyboard usage numbers, which SDL's scancodes share. Code 0 is the
    // answer for a usage that stands for no key.
    const struct
    {
        int32_t usage;
        uint8_t code;
    } rows[] = {
        {4, 0x1E},   // A
        {29, 0x2C},  // Z
        {30, 0x02},  // 1
        {39, 0x0B},  // 0
        {40, 0x1C},  // Return
        {41, 0x01},  // Escape
        {58, 0x3B},  // F1
        {69, 0x58},  // F12
        {82, 0xC8},  // Up
        {80, 0xCB},  // Left
        {88, 0x9C},  // keypad Enter
        {224, 0x1D}, // left Ctrl
        {228, 0x9D}, // right Ctrl
        {226, 0x38}, // left Alt
        {230, 0xB8}, // right Alt
        {227, 0xDB}, // left GUI
        {1, 0},      // no key
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ(KeyCodeOfUsbKey(r.usage), r.code) << r.usage;
    }
}

// The SDL backend with virtual devices under the offscreen video driver.
class SdlInputTest : public ::testing::Test
{
protected:
    // The last argument 0 keeps a video driver already chosen in the environment. The variable is
    // set before the switch to the real backend so that it is in place when SDL's video starts.
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SetBackendKind(BackendKind::Real);
    }
    // Devices are closed while the real backend is still selected, then unplugged, and only then
    // does the null backend come back for the tests that follow.
    void TearDown() override
    {
        GetInputDevices().CloseAll();
        for (int32_t h : handles)
        {
            DetachVirtualController(h);
        }
        SetBackendKind(BackendKind::Null);
    }
    // Keeps the handle so that TearDown can unplug the device. A test that detaches a device
    // itself must clear the list afterwards, or the same handle would be detached twice.
    int32_t Attach(bool pad, uint16_t vendor, uint16_t product, const char* name, int32_t hats = 0)
    {
        VirtualControllerDesc d;
        d.pad = pad;
        d.vendorId = vendor;
        d.productId = product;
        d.name = name;
        d.hats = hats;
        const int32_t h = AttachVirtualController(d);
        handles.push_back(h);
        return h;
    }
    std::vector<int32_t> handles;
};

TEST_F(SdlInputTest, APadTakesASlotAndAPlainJoystickOpensAsTheJoystick)
{
    const int32_t pad = Attach(true, 0x045E, 0x028E, "Virtual Pad");
    const int32_t stick = Attach(false, 0x1234, 0x5678, "Virtual Stick", 1);
    ASSERT_GE(pad, 0);
    ASSERT_GE(stick, 0);
    InputDevices& dev = GetInputDevices();
    // The devices are listed in the order they were attached: the pad is index 0 and the stick
    // index 1. These indexes are not the handles, which only the virtual device functions take.
    std::vector<ControllerInfo> list = dev.ListControllers();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0].pad);
    EXPECT_EQ(list[0].padSlot, 0);
    EXPECT_EQ(list[0].vendorId, 0x045E);
    EXPECT_EQ(list[0].productId, 0x028E);
    EXPECT_EQ(list[0].name, "Virtual Pad");
    // SDL's 16-byte device id written as hexadecimal text, two digits a byte.
    EXPECT_EQ(list[0].guid.size(), 32u);
    EXPECT_FALSE(list[1].pad);
    EXPECT_EQ(list[1].padSlot, -1);
    EXPECT_EQ(list[1].vendorId, 0x1234);
    EXPECT_EQ(dev.GetPreferredController(), 0);

    EXPECT_TRUE(SetVirtualAxis(pad, 0, 19456));   // left X
    // SDL's Y axis grows downwards and the engine's grows upwards, so the sign is turned. The
    // negative of -32768 does not fit in 16 bits, so 32767 is expected.
    EXPECT_TRUE(SetVirtualAxis(pad, 1, -32768));  // left Y fully up
    // SDL's trigger runs up to 32767 and the engine's up to 255, so full pull must land on full
    // pull.
    EXPECT_TRUE(SetVirtualAxis(pad, 4, 32767));   // left trigger
    EXPECT_TRUE(SetVirtualButton(pad, 0, true));  // A
    EXPECT_TRUE(SetVirtualButton(pad, 11, true)); // d-pad up
    // The values set above are pending until BeginPoll takes them in; PollPad then reads the
    // result by slot, not by listing index.
    dev.BeginPoll();
    ASSERT_TRUE(dev.IsPadConnected(0));
    // The stick was given no slot, so slot 1 stays empty although two devices are attached.
    EXPECT_FALSE(dev.IsPadConnected(1));
    PadState p;
    ASSERT_TRUE(dev.PollPad(0, p));
    EXPECT_EQ(p.leftX, 19456);
    EXPECT_EQ(p.leftY, 32767);
    EXPECT_EQ(p.leftTrigger, 255);
    // Compared for equality, so a stray button bit would fail as well as a missing one.
    EXPECT_EQ(p.buttons, PadButton::A | PadButton::DPadUp);

    // Index 1 is the stick in the listing, while the calls below need its handle.
    ASSERT_TRUE(dev.OpenJoystick(1));
    EXPECT_TRUE(SetVirtualAxis(stick, 2, -1234));
    EXPECT_TRUE(SetVirtualButton(stick, 3, true));
    // The stick was made with one hat. Its 4500 comes through unchanged in pov[0], and pov[1],
    // which has no hat behind it, must read as centred instead of 0.
    EXPECT_TRUE(SetVirtualHat(stick, 0, 4500));
    dev.BeginPoll();
    JoystickState j;
    ASSERT_TRUE(dev.PollJoystick(j));
    EXPECT_EQ(j.axes[2], -1234);
    EXPECT_EQ(j.buttons[3], 0x80);
    EXPECT_EQ(j.buttons[2], 0);
    EXPECT_EQ(j.pov[0], 4500u);
    EXPECT_EQ(j.pov[1], kPovCentred);

    // Reading the values back from the virtual device shows that the low and high motors are not
    // swapped and that the strengths are not scaled.
    EXPECT_TRUE(dev.SetPadRumble(0, 1000, 2000));
    uint16_t low = 0;
    uint16_t high = 0;
    ASSERT_TRUE(GetVirtualRumble(pad, low, high));
    EXPECT_EQ(low, 1000);
    EXPECT_EQ(high, 2000);
    // Slot 1 holds no pad, so the rumble is refused.
    EXPECT_FALSE(dev.SetPadRumble(1, 1, 1));
}

TEST_F(SdlInputTest, ArrivalAndRemovalReachTheWindowPump)
{
    auto window = CreateWindow(WindowDesc{});
    ASSERT_NE(window, nullptr);
    GetInputDevices(); // the joystick subsystem is up before the device arrives
    // Pumping and emptying the queue removes the events of the window's own creation, so what is
    // found later comes from the device.
    PumpWindowEvents();
    WindowEvent e;
    while (window->PollEvent(e))
    {
    }
    const int32_t pad = Attach(true, 0x045E, 0x02FF, "Arriving Pad");
    ASSERT_GE(pad, 0);
    // Attaching alone puts nothing in the window's queue; the pump carries SDL's event there.
    PumpWindowEvents();
    bool arrived = false;
    while (window->PollEvent(e))
    {
        // The flag is kept once set, because other events may follow in the same queue. Running
        // the loop to the end also leaves the queue empty for the removal below.
        arrived = arrived || e.kind == WindowEventKind::DeviceArrived;
    }
    EXPECT_TRUE(arrived);
    EXPECT_EQ(GetInputDevices().ListControllers().size(), 1u);

    ASSERT_TRUE(DetachVirtualController(pad));
    // The handle is gone, so TearDown must not detach it again.
    handles.clear();
    PumpWindowEvents();
    bool removed = false;
    while (window->PollEvent(e))
    {
        removed = removed || e.kind == WindowEventKind::DeviceRemoved;
    }
    EXPECT_TRUE(removed);
    // The listing above had opened the pad in slot 0. After removal the slot has to read as
    // unconnected without a new listing, since a game loop only polls.
    GetInputDevices().BeginPoll();
    EXPECT_FALSE(GetInputDevices().IsPadConnected(0));
    EXPECT_TRUE(GetInputDevices().ListControllers().empty());
}

TEST_F(SdlInputTest, ListingAgainClosesTheOldDevicesFirst)
{
    const int32_t pad = Attach(true, 0x045E, 0x028E, "Virtual Pad");
    ASSERT_GE(pad, 0);
    InputDevices& dev = GetInputDevices();
    dev.ListControllers();
    // Index 0 is the pad, so one device is now open both as pad and as joystick. The next listing
    // has to let go of both.
    ASSERT_TRUE(dev.OpenJoystick(0));
    dev.ListControllers();
    EXPECT_FALSE(dev.IsJoystickOpen());
    // The pad is held once: one detach leaves nothing open behind.
    ASSERT_TRUE(DetachVirtualController(pad));
    handles.clear();
    dev.BeginPoll();
    EXPECT_FALSE(dev.IsPadConnected(0));
}

// Between two frames the user taps keys and types; each frame pumps the
// window, then polls, as the run loop does.
class SdlKeyboardTest : public SdlInputTest
{
protected:
    // The base comes first because it selects the backend that makes the window. The last Frame
    // uses up what creation and focus left behind, so a test's own first frame starts empty.
    void SetUp() override
    {
        SdlInputTest::SetUp();
        window = CreateWindow(WindowDesc{});
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(SetVirtualKeyboardFocus(true));
        Frame();
    }
    // Undoes SetUp in reverse: the window has to go while the real backend is still selected, as
    // the base then switches to the null one.
    void TearDown() override
    {
        SetVirtualKeyboardFocus(false);
        window.reset();
        SdlInputTest::TearDown();
    }
    // The keys that read as down this frame.
    std::vector<int> Frame()
    {
        // Key events reach the keyboard through the pump, so it must run before BeginPoll and the
        // poll; otherwise a tap would show up a frame late.
        PumpWindowEvents();
        InputDevices& dev = GetInputDevices();
        dev.BeginPoll();
        uint8_t keys[kKeyCount] = {};
        // EXPECT and not ASSERT, because a fatal check can only stand in a function that returns
        // void.
        EXPECT_TRUE(dev.PollKeyboard(keys));
        std::vector<int> down;
        // Codes are gathered in rising order, not in the order of pressing, so expected lists must
        // be sorted by code.
        for (int k = 0; k < kKeyCount; ++k)
        {
            if (keys[k] != 0)
            {
                down.push_back(k);
            }
        }
        return down;
    }
    std::unique_ptr<Window> window;
};

TEST_F(SdlKeyboardTest, AKeyTappedBetweenTwoFramesReadsDownForOneFrame)
{
    constexpr uint8_t kA = 0x1E;
    constexpr uint8_t kB = 0x30;
    // Both keys are up again before the frame starts. Reading only the current state would miss
    // them, so a press has to be held over until one poll has seen it.
    ASSERT_TRUE(PushVirtualKey(kA, true));
    ASSERT_TRUE(PushVirtualKey(kA, false));
    ASSERT_TRUE(PushVirtualKey(kB, true));
    ASSERT_TRUE(PushVirtualKey(kB, false));
    EXPECT_EQ(Frame(), (std::vector<int>{kA, kB}));
    EXPECT_EQ(Frame(), std::vector<int>{});
    // A tap while the keyboard is lost is not kept for the return.
    ASSERT_TRUE(PushVirtualKey(kA, true));
    ASSERT_TRUE(PushVirtualKey(kA, false));
    // The keyboard is given up before the pump, so the waiting tap is taken in while nobody holds
    // it. After AcquireKeyboard it must not appear as a late key press.
    GetInputDevices().Unacquire();
    PumpWindowEvents();
    GetInputDevices().BeginPoll();
    uint8_t keys[kKeyCount] = {};
    EXPECT_FALSE(GetInputDevices().PollKeyboard(keys));
    ASSERT_TRUE(GetInputDevices().AcquireKeyboard());
    EXPECT_EQ(Frame(), std::vector<int>{});
}

TEST_F(SdlKeyboardTest, WithTheFocusTheWindowHasItAsAFocusedWindowWould)
{
    // The run loop's hot keys and menus read input only while the window has the focus.
    EXPECT_TRUE(window->HasFocus());
    ASSERT_TRUE(SetVirtualKeyboardFocus(false));
    EXPECT_FALSE(window->HasFocus()) << "a headless window is given no focus of its own";
}

TEST_F(SdlKeyboardTest, WithTheFocusAJoysticksButtonsReadWhileAWindowIsUp)
{
    // SDL drops the joystick events of an unfocused program with a window;
    // the joysticks may have started long before this focus was given.
    const int32_t stick = Attach(false, 0x1234, 0x5678, "Focused Stick");
    ASSERT_GE(stick, 0);
    InputDevices& dev = GetInputDevices();
    ASSERT_EQ(dev.ListControllers().size(), 1u);
    ASSERT_TRUE(dev.OpenJoystick(0));
    ASSERT_TRUE(SetVirtualButton(stick, 2, true));
    // Called for its pump and BeginPoll; the returned keys do not matter here.
    Frame();
    JoystickState j;
    ASSERT_TRUE(dev.PollJoystick(j));
    EXPECT_EQ(j.buttons[2], 0x80);
    EXPECT_EQ(j.buttons[1], 0);
}

TEST_F(SdlKeyboardTest, TypedTextArrivesWholeAndInOrder)
{
    InputDevices& dev = GetInputDevices();
    EXPECT_TRUE(dev.ReportsTypedText());
    // Three pushes fall within one frame, so the text has to be joined, not replaced. The last one
    // is a single character of two UTF-8 bytes, which must stay together.
    ASSERT_TRUE(PushVirtualText("ba"));
    ASSERT_TRUE(PushVirtualText("c"));
    ASSERT_TRUE(PushVirtualText("\xC3\xA9"));
    Frame();
    EXPECT_EQ(dev.GetTypedText(), "bac\xC3\xA9");
    // A frame without typing empties the text, so a caller that reads it once a frame sees each
    // character once.
    Frame();
    EXPECT_EQ(dev.GetTypedText(), "");
}
#endif
