// The input handler: devices, selection and the per-frame poll.
#include "input/VInputHandler.h"

#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "platform/Input.h"
#include "platform/Window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace
{
VInputHandler* gHandler = nullptr;
// Seconds a key must stay down before IsKeyNewlyDown reports it again; kRepeatInterval then sets
// the pace.
constexpr float kFirstRepeatDelay = 0.25f;
constexpr float kRepeatInterval = 0.05f;

void Trace(const char* text)
{
    if (VCoreApp* app = VCoreApp::GetInstance(); app != nullptr && app->DoLogging())
    {
        VLog::Log(text);
    }
}

// The byte count comes from the destination, so the platform's button array must be at least as
// long. The same holds for each array in CopyJoystick.
void CopyMouse(const platform::MouseState& in, VMouseState& out)
{
    out.lX = in.x;
    out.lY = in.y;
    out.lZ = in.wheel;
    std::memcpy(out.buttons, in.buttons, sizeof(out.buttons));
}

void CopyJoystick(const platform::JoystickState& in, VJoystickState& out)
{
    std::memcpy(out.axes, in.axes, sizeof(out.axes));
    std::memcpy(out.sliders, in.sliders, sizeof(out.sliders));
    std::memcpy(out.pov, in.pov, sizeof(out.pov));
    std::memcpy(out.buttons, in.buttons, sizeof(out.buttons));
    std::memcpy(out.velocityAxes, in.velocityAxes, sizeof(out.velocityAxes));
    std::memcpy(out.velocitySliders, in.velocitySliders, sizeof(out.velocitySliders));
    std::memcpy(out.accelerationAxes, in.accelerationAxes, sizeof(out.accelerationAxes));
    std::memcpy(out.accelerationSliders, in.accelerationSliders, sizeof(out.accelerationSliders));
    std::memcpy(out.forceAxes, in.forceAxes, sizeof(out.forceAxes));
    std::memcpy(out.forceSliders, in.forceSliders, sizeof(out.forceSliders));
}

void CopyPad(const platform::PadState& in, VPadState& out)
{
    out.packet = in.packet;
    out.buttons = in.buttons;
    out.leftTrigger = in.leftTrigger;
    out.rightTrigger = in.rightTrigger;
    out.thumbLX = in.leftX;
    out.thumbLY = in.leftY;
    out.thumbRX = in.rightX;
    out.thumbRY = in.rightY;
}

// Maps a resting axis to the nearest of low end, centre or high end, splitting about halfway:
// -31000 gives -32768, 300 gives 0, 16384 still gives 0 and 16385 gives 32767.
int32_t SnapToEnd(int32_t v)
{
    if (v >= 16385)
    {
        return 32767;
    }
    if (v < -16384)
    {
        return -32768;
    }
    return 0;
}

// One motor's share of an envelope at time t.
float MotorAt(float t, float start, float strength, float attackEnd, float holdEnd, float releaseEnd)
{
    // Each phase includes its start and excludes its end, so a phase of no length is skipped and
    // the division never meets zero. With start 0, attackEnd 0.2 and strength 0.8, t = 0.05 gives
    // 0.2.
    if (t >= start && t < attackEnd)
    {
        return strength * (t - start) / (attackEnd - start);
    }
    if (t >= attackEnd && t < holdEnd)
    {
        return strength;
    }
    if (t >= holdEnd && t < releaseEnd)
    {
        // Falls in a straight line to 0: strength 0.8, holdEnd 1.0 and releaseEnd 1.5 give 0.4 at
        // t = 1.25.
        return strength * (1.0f - (t - holdEnd) / (releaseEnd - holdEnd));
    }
    return 0.0f;
}

// Both motors must have finished, as their release times may differ and removal would cut the
// longer one short.
bool EnvelopeOver(const VVibrationEnvelope& e, float t)
{
    return t >= e.lowReleaseEnd && t >= e.highReleaseEnd;
}

// Overlapping envelopes add up, so the sum can exceed 1 and is capped before scaling: 1.4 gives
// 65535, 0.5 gives 32767. Without the cap the cast could overflow.
uint16_t MotorSpeed(float sum)
{
    return static_cast<uint16_t>(std::clamp(sum, 0.0f, 1.0f) * 65535.0f);
}
} // namespace

VArray<ControllerNameProvider>& ControllerNameProviders()
{
    // A local static is built on the first call, so providers can be added even while other files'
    // static objects are being set up.
    static VArray<ControllerNameProvider> providers;
    return providers;
}

// Can return null, either while the program is exiting with no handler made or when the allocation
// fails, so callers must test the result.
VInputHandler* VInputHandler::GetInstance()
{
    if (gHandler == nullptr && !VCoreApp::IsExiting())
    {
        gHandler = new (std::nothrow) VInputHandler();
    }
    return gHandler;
}

VInputHandler* VInputHandler::GetExisting()
{
    return gHandler;
}

void VInputHandler::DestroyInstance()
{
    delete gHandler;
    gHandler = nullptr;
}

VInputHandler::~VInputHandler()
{
    // The next handler lists the devices again; nothing stays open twice.
    if (mHaveKeyboard || mHaveMouse || devices.count > 0)
    {
        platform::GetInputDevices().CloseAll();
    }
}

// Returns true even when a device is absent: the game can run without a mouse or keyboard, and
// mHaveMouse and mHaveKeyboard tell the later code which ones to poll.
bool VInputHandler::InitInputDevices(platform::Window*)
{
    Trace("VInputHandler::InitInputDevices");
    platform::InputDevices& dev = platform::GetInputDevices();
    reacquireNeeded = false;
    // The selection is an index into the device list, which is rebuilt below, so an old one could
    // point at a different controller.
    selectedDevice = -1;
    selectedXInputSlot = -1;
    Trace("Create mouse device");
    mHaveMouse = dev.OpenMouse();
    if (!mHaveMouse)
    {
        VLog::Log("Could not create mouse device");
    }
    else
    {
        Trace("Acquire mouse");
        if (!dev.AcquireMouse())
        {
            // A device that opened but could not be acquired is not given up; Update tries again
            // after its next poll.
            reacquireNeeded = true;
        }
    }
    Trace("Create keyboard device");
    mHaveKeyboard = dev.OpenKeyboard();
    if (!mHaveKeyboard)
    {
        VLog::Log("Could not create keyboard device");
    }
    else
    {
        Trace("Acquire keyboard");
        if (!dev.AcquireKeyboard())
        {
            reacquireNeeded = true;
        }
    }
    Trace("Enumerate joysticks");
    devices = EnumJoysticks();
    return true;
}

// vendorId is both input and output, and the caller builds the device id from the changed value. A
// product not listed under 0x054C keeps the "ps" glyphs but has no type; other vendors get "gen"
// and no type.
void VInputHandler::IdentifyController(uint16_t& vendorId, uint16_t productId, HashedString& type,
                                       HashedString& glyphSet, bool& microsoft)
{
    static const HashedString xboxUnk = HashedString::FromText("XboxUnk");
    static const HashedString xbox360 = HashedString::FromText("Xbox360");
    static const HashedString xboxOne = HashedString::FromText("XboxOne");
    static const HashedString ds3 = HashedString::FromText("DualShock3");
    static const HashedString ds4 = HashedString::FromText("DualShock4");
    static const HashedString xbox = HashedString::FromText("xbox");
    static const HashedString ps = HashedString::FromText("ps");
    static const HashedString gen = HashedString::FromText("gen");
    type = HashedString::None();
    glyphSet = gen;
    microsoft = false;
    // A device reporting neither vendor nor product is treated as vendor 0x045E and ends up as
    // "XboxUnk". A zero vendor with a product number is left alone.
    if (vendorId == 0x0000 && productId == 0x0000)
    {
        vendorId = 0x045E;
    }
    if (vendorId == 0x045E)
    {
        microsoft = true;
        glyphSet = xbox;
        switch (productId)
        {
            case 0x028E:
            case 0x028F:
                type = xbox360;
                break;
            case 0x02D1:
            case 0x02DD:
            case 0x02E3:
            case 0x02FF:
                type = xboxOne;
                break;
            default:
                type = xboxUnk;
                break;
        }
    }
    else if (vendorId == 0x054C)
    {
        glyphSet = ps;
        if (productId == 0x0268)
        {
            type = ds3;
        }
        else if (productId == 0x05C4 || productId == 0x0BA0)
        {
            type = ds4;
        }
    }
}

// Rebuilds the list from the platform's listing and hands out pad slots. Indices and pointers into
// the old list no longer apply once the caller stores the result.
VArray<VInputDevice> VInputHandler::EnumJoysticks()
{
    nextXInputSlot = 0;
    VArray<VInputDevice> list;
    const std::vector<platform::ControllerInfo> found = platform::GetInputDevices().ListControllers();
    // The listing opens the pads; their slots answer only from now on.
    PollXInputConnected();
    for (size_t i = 0; i < found.size(); ++i)
    {
        const platform::ControllerInfo& info = found[i];
        VInputDevice d;
        d.instanceName = info.name.c_str();
        d.productName = info.productName.c_str();
        d.guid = info.guid.c_str();
        d.platformIndex = static_cast<int32_t>(i);
        d.vendorId = info.vendorId;
        d.productId = info.productId;
        bool microsoft = false;
        IdentifyController(d.vendorId, d.productId, d.controllerType, d.glyphSet, microsoft);
        // Only devices the system serves through a pad slot may take one;
        // slots go to them in listing order, skipping slots not connected.
        if (info.pad)
        {
            // nextXInputSlot carries on from one device to the next, so no slot is given twice.
            // With slots 0 and 2 connected, the first pad takes 0, the second passes over 1 and
            // takes 2, and a third gets none.
            while (nextXInputSlot < 4 && d.xinputSlot < 0)
            {
                if (xinputConnected[nextXInputSlot])
                {
                    d.xinputSlot = nextXInputSlot;
                }
                ++nextXInputSlot;
            }
        }
        char id[32];
        // Vendor 045e, product 028e in slot 0 gives "045e028e_00"; a device without a slot ends in
        // "_ff". Two equal devices without slots therefore share one id.
        std::snprintf(id, sizeof(id), "%04x%04x_%02x", d.vendorId, d.productId,
                      d.xinputSlot >= 0 ? d.xinputSlot : 0xFF);
        d.deviceId = HashedString::FromText(id);
        std::string line =
            "Controller " + std::to_string(i) + ": " + info.name + " (" + id + ", " + info.guid + ")";
        VLog::Log(line.c_str());
        list.Add(d);
    }
    return list;
}

void VInputHandler::ReleaseJoystick()
{
    platform::InputDevices& dev = platform::GetInputDevices();
    if (dev.IsJoystickOpen())
    {
        dev.CloseJoystick();
    }
}

// Closes the open joystick first, whatever comes next. An index outside the list means no
// controller; a device with a pad slot is only noted for polling by slot, while others are opened
// as a joystick.
void VInputHandler::SelectController(int32_t index, platform::Window*)
{
    ReleaseJoystick();
    if (index < 0 || static_cast<uint32_t>(index) >= devices.count)
    {
        selectedDevice = -1;
        selectedXInputSlot = -1;
        return;
    }
    selectedDevice = index;
    const VInputDevice& d = devices[static_cast<uint32_t>(index)];
    if (d.xinputSlot >= 0)
    {
        // No joystick is opened here: Update reads the joystick only when no pad slot is selected,
        // so the same controller is not read twice.
        selectedXInputSlot = d.xinputSlot;
        return;
    }
    platform::InputDevices& dev = platform::GetInputDevices();
    if (dev.OpenJoystick(d.platformIndex) && !dev.AcquireJoystick())
    {
        reacquireNeeded = true;
    }
    selectedXInputSlot = -1;
    // The new joystick's rest position is unknown until it has been polled, so LatchState is asked
    // to take it later.
    latchPending = true;
}

// Compares device ids, not display names, ignoring case; the first match wins. notFound is only
// ever set to true, so the caller must clear it beforehand. Empty text changes neither the
// selection nor notFound.
void VInputHandler::SelectControllerByName(const char* text, bool& notFound, platform::Window* window)
{
    if (text == nullptr || text[0] == '\0')
    {
        return;
    }
    for (uint32_t i = 0; i < devices.count; ++i)
    {
        const char* id = devices[i].deviceId.GetText();
        if (id != nullptr && VString(id).EqualsNoCase(text))
        {
            SelectController(static_cast<int32_t>(i), window);
            return;
        }
    }
    notFound = true;
}

void VInputHandler::SelectPreferredController(platform::Window* window)
{
    const int32_t preferred = platform::GetInputDevices().GetPreferredController();
    // A negative answer means no preference, and the present selection stays. It also stays when
    // the preferred controller is not in the list.
    if (preferred < 0)
    {
        return;
    }
    for (uint32_t i = 0; i < devices.count; ++i)
    {
        if (devices[i].platformIndex == preferred)
        {
            SelectController(static_cast<int32_t>(i), window);
            return;
        }
    }
}

// The returned pointer leads into devices and must not be kept across a new listing.
const VInputDevice* VInputHandler::GetSelectedDevice() const
{
    if (selectedDevice < 0 || static_cast<uint32_t>(selectedDevice) >= devices.count)
    {
        return nullptr;
    }
    return &devices[static_cast<uint32_t>(selectedDevice)];
}

HashedString VInputHandler::GetCurrentDeviceId() const
{
    const VInputDevice* d = GetSelectedDevice();
    return d != nullptr ? d->deviceId : HashedString::None();
}

// Each provider's answer replaces the one before, so the last one registered decides. Devices
// without a recognised type keep their instance name.
VString VInputHandler::GetDeviceDisplayName(const VInputDevice& device) const
{
    VString name = device.instanceName;
    if (!device.controllerType.IsNone())
    {
        for (ControllerNameProvider provider : ControllerNameProviders())
        {
            name = provider(device.controllerType);
        }
    }
    return name;
}

VString VInputHandler::GetCurrentDeviceDisplayName() const
{
    const VInputDevice* d = GetSelectedDevice();
    return d != nullptr ? GetDeviceDisplayName(*d) : VString();
}

// Call once per frame. It saves the old state, polls the devices and only then tries to regain
// lost ones, so a regained device delivers input from the next frame on.
void VInputHandler::Update(float frameDelta, int32_t deviceMode)
{
    frameTime = frameDelta;
    // A zero or negative step gives 0 instead of a division by zero.
    invFrameTime = frameDelta > 0.0f ? 1.0f / frameDelta : 0.0f;
    // Must come before any polling: IsKeyNewlyDown finds a press by comparing the two states.
    previous = current;
    platform::InputDevices& dev = platform::GetInputDevices();
    dev.BeginPoll();
    typesText = dev.ReportsTypedText();
    typedText = dev.GetTypedText();

    // A lost device reads as let go: held keys would otherwise stay down and
    // the last motion keep turning the view.
    platform::MouseState mouse;
    if (mHaveMouse && dev.PollMouse(mouse))
    {
        CopyMouse(mouse, current.mouse);
    }
    else
    {
        // Set only for a device that was opened; an absent mouse would otherwise cause a new
        // attempt every frame.
        reacquireNeeded = reacquireNeeded || mHaveMouse;
        current.mouse = {};
    }

    if (!mHaveKeyboard || !dev.PollKeyboard(current.keys))
    {
        reacquireNeeded = reacquireNeeded || mHaveKeyboard;
        std::memset(current.keys, 0, sizeof(current.keys));
    }

    if (dev.IsJoystickOpen() && selectedXInputSlot < 0)
    {
        platform::JoystickState joy;
        if (dev.PollJoystick(joy))
        {
            CopyJoystick(joy, current.joystick);
        }
        else
        {
            reacquireNeeded = true;
            // Axes at rest so nothing reads as deflected.
            VJoystickState released;
            // An axis may rest at an end: with a rest of -32768, the value 0 would read as half
            // pushed. Buttons, sliders and hats take the defaults of a new VJoystickState.
            std::memcpy(released.axes, rest.joystick.axes, sizeof(released.axes));
            std::memcpy(released.velocityAxes, rest.joystick.velocityAxes, sizeof(released.velocityAxes));
            std::memcpy(released.accelerationAxes, rest.joystick.accelerationAxes,
                        sizeof(released.accelerationAxes));
            std::memcpy(released.forceAxes, rest.joystick.forceAxes, sizeof(released.forceAxes));
            current.joystick = released;
        }
    }
    else
    {
        current.joystick = VJoystickState();
    }

    if (selectedXInputSlot >= 0 && selectedXInputSlot < 4 && xinputConnected[selectedXInputSlot])
    {
        platform::PadState pad;
        if (dev.PollPad(selectedXInputSlot, pad))
        {
            CopyPad(pad, current.pad);
            // While paused the clock stands still, so envelopes go on later from where they
            // stopped. In another device mode it still runs and they age unheard, to be removed by
            // the next mix.
            if (!paused)
            {
                vibrationClock += frameDelta;
                if (deviceMode == kModeXInputPad)
                {
                    RunVibrationMixer();
                }
            }
        }
        else
        {
            // Clearing the flag stops further polls of this slot until PollXInputConnected finds
            // it connected again.
            xinputConnected[selectedXInputSlot] = false;
            current.pad = VPadState();
        }
    }

    // The timer lives in current, which is not reset between frames, so it counts down across
    // them. It stops at 0, which IsKeyNewlyDown takes as due.
    current.repeatTimer = std::max(current.repeatTimer - frameDelta, 0.0f);

    if (reacquireNeeded)
    {
        if (mHaveMouse)
        {
            dev.AcquireMouse();
        }
        if (mHaveKeyboard)
        {
            dev.AcquireKeyboard();
        }
        // Having been lost, the joystick may come back with its axes elsewhere, so its rest
        // position is taken anew.
        if (dev.IsJoystickOpen() && dev.AcquireJoystick())
        {
            latchPending = true;
        }
        // Cleared whether or not the attempts worked; a device still lost fails its next poll and
        // sets it again.
        reacquireNeeded = false;
    }
    if (rescanXInput)
    {
        rescanXInput = false;
        PollXInputConnected();
    }
}

// Adds up all running envelopes for each motor, drops the finished ones and sends the result. It
// sends even when nothing is left, since that zero is what stops the motors.
void VInputHandler::RunVibrationMixer()
{
    // The selected pad's own slot, whichever it is.
    const int32_t slot = selectedXInputSlot;
    if (slot < 0 || slot >= 4 || !xinputConnected[slot])
    {
        return;
    }
    const float t = vibrationClock;
    float low = 0.0f;
    float high = 0.0f;
    for (uint32_t i = 0; i < envelopes.count;)
    {
        const VVibrationEnvelope& e = envelopes[i];
        low += MotorAt(t, e.start, e.lowStrength, e.lowAttackEnd, e.lowHoldEnd, e.lowReleaseEnd);
        high += MotorAt(t, e.start, e.highStrength, e.highAttackEnd, e.highHoldEnd, e.highReleaseEnd);
        if (EnvelopeOver(e, t))
        {
            // i is not advanced, because another envelope now stands at this index. The reference
            // e must not be used after this.
            envelopes.RemoveAt(i);
        }
        else
        {
            ++i;
        }
    }
    VArray<int32_t> over;
    for (auto it = keyedEnvelopes.Begin(); it.IsValid(); it.Next())
    {
        const VVibrationEnvelope& e = it.node->value;
        low += MotorAt(t, e.start, e.lowStrength, e.lowAttackEnd, e.lowHoldEnd, e.lowReleaseEnd);
        high += MotorAt(t, e.start, e.highStrength, e.highAttackEnd, e.highHoldEnd, e.highReleaseEnd);
        if (EnvelopeOver(e, t))
        {
            // Keys are collected and erased after the walk, as erasing the current node would pull
            // it from under the iterator.
            over.Add(it.node->key);
        }
    }
    for (int32_t key : over)
    {
        keyedEnvelopes.Erase(key);
    }
    platform::GetInputDevices().SetPadRumble(slot, MotorSpeed(low), MotorSpeed(high));
}

// The motors are silenced directly because the mixer does not run while paused and the last speed
// would hold. On resuming they are silenced too, and the next mix sets them again.
void VInputHandler::SetVibrationPaused(bool pausedNow)
{
    if (selectedXInputSlot >= 0 && selectedXInputSlot < 4 && xinputConnected[selectedXInputSlot])
    {
        platform::GetInputDevices().SetPadRumble(selectedXInputSlot, 0, 0);
    }
    paused = pausedNow;
}

// Takes the current state as the rest position, once per request. It must run after an Update has
// polled the joystick, or the state from before the selection becomes the rest.
void VInputHandler::LatchState()
{
    if (!latchPending)
    {
        return;
    }
    latchPending = false;
    rest = current;
    for (int32_t g = 0; g < 4; ++g)
    {
        int32_t* axes = rest.joystick.Group(g);
        for (int32_t a = 0; a < 6; ++a)
        {
            // Snapping removes the small error of a real stick or trigger, so rest is exactly an
            // end or the centre. An axis held over during the latch is taken as resting there.
            axes[a] = SnapToEnd(axes[a]);
        }
    }
}

// Call after both Update and LatchState, since each overwrites values set here. Buttons 6 and 7
// must be cleared after every poll to stay up, and the rest of axes 3 and 4 is fixed at the low
// end whatever was latched.
void VInputHandler::FixDualShock4Axes()
{
    const VInputDevice* d = GetSelectedDevice();
    if (d == nullptr || d->vendorId != 0x054C || d->productId != 0x05C4)
    {
        return;
    }
    current.joystick.buttons[6] = 0;
    current.joystick.buttons[7] = 0;
    rest.joystick.axes[3] = -32768;
    rest.joystick.axes[4] = -32768;
}

// Refreshes the stored flags that slot assignment, polling and rumble rely on; a pad plugged in
// later is not noticed until this runs again.
void VInputHandler::PollXInputConnected()
{
    platform::InputDevices& dev = platform::GetInputDevices();
    for (int32_t slot = 0; slot < 4; ++slot)
    {
        xinputConnected[slot] = dev.IsPadConnected(slot);
    }
}

void VInputHandler::UnacquireDevices()
{
    platform::GetInputDevices().Unacquire();
}

// Acquires the devices again as well as setting the cursor. The results are ignored, because a
// device that is still lost fails its next poll and Update retries. Without a window only the
// cursor step is skipped.
void VInputHandler::SetCursorMode(platform::Window* window, bool hideCursor)
{
    platform::InputDevices& dev = platform::GetInputDevices();
    if (mHaveMouse)
    {
        dev.AcquireMouse();
    }
    if (mHaveKeyboard)
    {
        dev.AcquireKeyboard();
    }
    if (window != nullptr)
    {
        window->ShowCursor(!hideCursor);
    }
}

void VInputHandler::BuildKeyNames()
{
    platform::GetInputDevices().GetKeyCharacters(keyChars);
}

// True on the press, again after 0.25 s and then about every 0.05 s while held. It changes state:
// asking twice in one frame gives true twice on a press, but only once on a repeat, as the first
// call restarts the timer.
bool VInputHandler::IsKeyNewlyDown(uint8_t key)
{
    if (current.keys[key] == 0)
    {
        return false;
    }
    if (previous.keys[key] == 0)
    {
        // Only one key repeats at a time. A newer press takes over, and the older key, though
        // still held, does not resume when the newer one is let go.
        current.repeatKey = key;
        current.repeatTimer = kFirstRepeatDelay;
        return true;
    }
    if (key == current.repeatKey && current.repeatTimer <= 0.0f)
    {
        current.repeatTimer = kRepeatInterval;
        return true;
    }
    return false;
}

// Swaps one of the three general set names for the selected device's own set. Any other name, or
// any name while no device is selected, passes through unchanged.
void VInputHandler::ResolveGlyphSet(HashedString& glyphSet) const
{
    static const HashedString xbox = HashedString::FromText("Xbox");
    static const HashedString gen = HashedString::FromText("Gen");
    static const HashedString ps = HashedString::FromText("PS");
    const VInputDevice* d = GetSelectedDevice();
    if (d != nullptr && (glyphSet == xbox || glyphSet == gen || glyphSet == ps))
    {
        glyphSet = d->glyphSet;
    }
}
