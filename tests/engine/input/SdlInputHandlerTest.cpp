// The input handler on the real backend: SDL's virtual joysticks under the
// offscreen video driver stand in for a recognised pad and a plain joystick,
// and everything is read back through VInputHandler.
#include "input/BindingDesc.h"
#include "input/VInputHandler.h"
#include "platform/Backend.h"
#include "platform/Input.h"
#include "platform/InputVirtual.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#if defined(VOST_TEST_HAVE_SDL)

namespace
{
// Runs VInputHandler on the real backend against virtual controllers, so device listing, axis
// scaling, rumble and plugging in or out are checked from end to end. A test attaches controllers
// and then calls Start, which polls the pad slots and builds the device list. Later changes to a
// virtual control show up through Update and EvaluateBinding. The handles are shared state: Attach
// records them, and TearDown detaches them after the handler is destroyed and before the backend
// goes back to null.
class SdlHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The last argument 0 keeps a driver that the environment already names.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        platform::SetBackendKind(platform::BackendKind::Real);
        VInputHandler::DestroyInstance();
    }
    void TearDown() override
    {
        VInputHandler::DestroyInstance();
        for (int32_t h : handles)
        {
            platform::DetachVirtualController(h);
        }
        platform::SetBackendKind(platform::BackendKind::Null);
    }
    int32_t Attach(bool pad, uint16_t vendor, uint16_t product, const char* name, int32_t hats = 0)
    {
        platform::VirtualControllerDesc d;
        d.pad = pad;
        d.vendorId = vendor;
        d.productId = product;
        d.name = name;
        d.hats = hats;
        const int32_t h = platform::AttachVirtualController(d);
        // A failed attach returns a negative handle, which is passed back for the test to assert
        // on but not kept for TearDown.
        if (h >= 0)
        {
            handles.push_back(h);
        }
        return h;
    }
    // As the base game starts input.
    VInputHandler& Start()
    {
        VInputHandler* h = VInputHandler::GetInstance();
        h->PollXInputConnected();
        h->InitInputDevices(nullptr);
        return *h;
    }
    std::vector<int32_t> handles;
};

std::string Id(const VInputDevice& d)
{
    return d.deviceId.GetText();
}
} // namespace

TEST_F(SdlHandlerTest, ARecognisedPadIsASlotAndAPlainJoystickTheJoystick)
{
    const int32_t pad = Attach(true, 0x045E, 0x028E, "Virtual Pad");
    const int32_t stick = Attach(false, 0x1234, 0x5678, "Virtual Stick", 1);
    ASSERT_GE(pad, 0);
    ASSERT_GE(stick, 0);
    VInputHandler& h = Start();
    ASSERT_EQ(h.devices.count, 2u);
    // The id is vendor and product as four lower-case hex digits each, then the pad slot as two.
    // The plain joystick has slot -1, which comes out as ff.
    EXPECT_EQ(Id(h.devices[0]), "045e028e_00");
    EXPECT_EQ(h.devices[0].xinputSlot, 0);
    EXPECT_EQ(h.devices[0].controllerType, HashedString::FromText("Xbox360"));
    EXPECT_EQ(Id(h.devices[1]), "12345678_ff");
    EXPECT_EQ(h.devices[1].xinputSlot, -1);
    EXPECT_EQ(h.devices[1].instanceName, "Virtual Stick");

    // The pad, through bindings.
    h.SelectController(0, nullptr);
    // 19456 of 32767 is about 0.59, yet the binding below is expected to read 0.5, so the stick
    // value is rescaled rather than just divided by its range.
    ASSERT_TRUE(platform::SetVirtualAxis(pad, 0, 19456));  // left X
    ASSERT_TRUE(platform::SetVirtualAxis(pad, 5, 32767));  // right trigger
    ASSERT_TRUE(platform::SetVirtualButton(pad, 0, true)); // A
    h.Update(1.0f / 60.0f, VInputHandler::kModeXInputPad);
    bool active = false;
    bool mouse = false;
    EXPECT_NEAR(EvaluateBinding(MakeAxisBinding(34, 1.0f), h.current, h.rest, active, mouse), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(EvaluateBinding(MakeAxisBinding(39, 1.0f), h.current, h.rest, active, mouse), 1.0f);
    EXPECT_FLOAT_EQ(EvaluateBinding(BindingDesc::Button(4, 0x1000), h.current, h.rest, active, mouse), 1.0f);

    // Rumble reaches the selected pad.
    VVibrationEnvelope e;
    e.lowStrength = 1.0f;
    // An attack that ends at 0 puts the low motor at full strength at once, and the hold up to 10
    // outlasts the single update that follows.
    e.lowAttackEnd = 0.0f;
    e.lowHoldEnd = 10.0f;
    e.lowReleaseEnd = 10.0f;
    h.AddVibration(e);
    h.Update(1.0f / 60.0f, VInputHandler::kModeXInputPad);
    uint16_t low = 0;
    // Starts at 1 so that the 0 expected below has to come from the call.
    uint16_t high = 1;
    ASSERT_TRUE(platform::GetVirtualRumble(pad, low, high));
    EXPECT_EQ(low, 65535);
    EXPECT_EQ(high, 0);

    // The joystick, with its rest taken when it opens.
    h.SelectController(1, nullptr);
    // This update runs while the stick is still centred. Moving the axis first would put the
    // deflection into the rest state that the bindings are evaluated against.
    h.Update(1.0f / 60.0f, VInputHandler::kModeJoystick);
    h.LatchState();
    ASSERT_TRUE(platform::SetVirtualAxis(stick, 1, -32768));
    ASSERT_TRUE(platform::SetVirtualButton(stick, 5, true));
    // 4500 is 45 degrees in hundredths of a degree, so the horizontal part expected below is sin
    // 45 = 0.7071.
    ASSERT_TRUE(platform::SetVirtualHat(stick, 0, 4500));
    h.Update(1.0f / 60.0f, VInputHandler::kModeJoystick);
    EXPECT_FLOAT_EQ(EvaluateBinding(MakeAxisBinding(5, -1.0f), h.current, h.rest, active, mouse), 1.0f);
    EXPECT_FLOAT_EQ(EvaluateBinding(BindingDesc::Button(3, 5), h.current, h.rest, active, mouse), 1.0f);
    EXPECT_NEAR(EvaluateBinding(MakeAxisBinding(32, 1.0f), h.current, h.rest, active, mouse), 0.7071f, 1e-3f);
    // The pad's inputs read nothing while the joystick is selected.
    EXPECT_FLOAT_EQ(EvaluateBinding(MakeAxisBinding(34, 1.0f), h.current, h.rest, active, mouse), 0.0f);
}

TEST_F(SdlHandlerTest, APadPluggedInIsListedAfterTheDeviceEvent)
{
    // Device events are read from a window's queue, so one has to exist even though nothing is
    // drawn.
    auto window = platform::CreateWindow(platform::WindowDesc{});
    ASSERT_NE(window, nullptr);
    VInputHandler& h = Start();
    EXPECT_EQ(h.devices.count, 0u);
    platform::PumpWindowEvents();
    platform::WindowEvent e;
    // Empties the queue, so an arrival found later can only come from the pad attached after this
    // point.
    while (window->PollEvent(e))
    {
    }

    const int32_t pad = Attach(true, 0x045E, 0x02FF, "Late Pad");
    ASSERT_GE(pad, 0);
    platform::PumpWindowEvents();
    bool arrived = false;
    while (window->PollEvent(e))
    {
        arrived = arrived || e.kind == platform::WindowEventKind::DeviceArrived;
    }
    ASSERT_TRUE(arrived);
    // What the base game does on the event: input starts again.
    VInputHandler::DestroyInstance();
    // Only a new instance is listed afresh here; without the destroy above, GetInstance would hand
    // back the one that found no devices.
    VInputHandler& again = Start();
    ASSERT_EQ(again.devices.count, 1u);
    EXPECT_EQ(Id(again.devices[0]), "045e02ff_00");

    ASSERT_TRUE(platform::DetachVirtualController(pad));
    // The pad is already detached, so its handle must not reach TearDown and be detached twice.
    handles.clear();
    platform::PumpWindowEvents();
    bool removed = false;
    while (window->PollEvent(e))
    {
        removed = removed || e.kind == platform::WindowEventKind::DeviceRemoved;
    }
    EXPECT_TRUE(removed);
    VInputHandler::DestroyInstance();
    EXPECT_EQ(Start().devices.count, 0u);
}

#endif
