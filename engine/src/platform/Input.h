// Input family of the platform layer.
//
// The keyboard as 256 key bytes indexed by the engine's key codes (the PC
// scan-code numbering: 0x01 Escape, 0x1E A, 0xC8 Up, 0x9C keypad Enter ...),
// the mouse as relative counts with wheel and 8 buttons, game controllers as
// a list with their identity, one open joystick with the full joystick state,
// and four pad slots with buttons, triggers, sticks and rumble.
//
// A device the system knows as a game pad (SDL's game-controller database) is
// served through a pad slot; any listed device can also be opened as the
// joystick. Listing again closes every device opened by the previous listing
// first. A poll answers false when the device is lost, which includes the
// program losing the keyboard focus; the caller decides what a lost device
// reads as. Device arrival and removal reach the window pump's
// DeviceArrived/DeviceRemoved events.
//
// The real backend is SDL2; the null backend (platform/null/NullInput.h)
// serves devices and states set by tests. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{

constexpr int kKeyCount = 256;
constexpr int kMouseButtonCount = 8;
constexpr int kJoystickButtonCount = 128;
constexpr int kJoystickPovCount = 4;
constexpr int kPadSlotCount = 4;
// A POV hat that points nowhere.
constexpr uint32_t kPovCentred = 0xFFFFFFFFu;

// Relative motion since the last poll.
struct MouseState
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t wheel = 0;
    uint8_t buttons[kMouseButtonCount] = {}; // 0x80 = down
};

// Axes span -32768..32767. Each of the four groups (position, velocity,
// acceleration, force) has six axes (X, Y, Z, rotation X, Y, Z) and two
// sliders. POV hats are hundredths of a degree clockwise from up, or
// kPovCentred.
struct JoystickState
{
    int32_t axes[6] = {};
    int32_t sliders[2] = {};
    uint32_t pov[kJoystickPovCount] = {kPovCentred, kPovCentred, kPovCentred, kPovCentred};
    uint8_t buttons[kJoystickButtonCount] = {}; // 0x80 = down
    int32_t velocityAxes[6] = {};
    int32_t velocitySliders[2] = {};
    int32_t accelerationAxes[6] = {};
    int32_t accelerationSliders[2] = {};
    int32_t forceAxes[6] = {};
    int32_t forceSliders[2] = {};
};

// Button bits of a pad slot.
namespace PadButton
{
constexpr uint16_t DPadUp = 0x0001;
constexpr uint16_t DPadDown = 0x0002;
constexpr uint16_t DPadLeft = 0x0004;
constexpr uint16_t DPadRight = 0x0008;
constexpr uint16_t Start = 0x0010;
constexpr uint16_t Back = 0x0020;
constexpr uint16_t LeftStick = 0x0040;
constexpr uint16_t RightStick = 0x0080;
constexpr uint16_t LeftShoulder = 0x0100;
constexpr uint16_t RightShoulder = 0x0200;
constexpr uint16_t Guide = 0x0400;
constexpr uint16_t A = 0x1000;
constexpr uint16_t B = 0x2000;
constexpr uint16_t X = 0x4000;
constexpr uint16_t Y = 0x8000;
} // namespace PadButton

// One pad slot. Sticks span -32768..32767 with up positive; triggers 0..255.
struct PadState
{
    uint32_t packet = 0; // changes whenever the state changes
    uint16_t buttons = 0;
    uint8_t leftTrigger = 0;
    uint8_t rightTrigger = 0;
    int16_t leftX = 0;
    int16_t leftY = 0;
    int16_t rightX = 0;
    int16_t rightY = 0;
};

// An attached game controller as the last listing found it.
struct ControllerInfo
{
    uint16_t vendorId = 0; // 0 when the system does not tell
    uint16_t productId = 0;
    std::string guid;        // 32 hex digits, stable for one model on one bus
    std::string name;        // the name of this attached device
    std::string productName; // the model's name
    bool pad = false;        // known as a game pad: served through a pad slot
    int32_t padSlot = -1;    // the slot it is served at, -1 when none
};

class InputDevices
{
public:
    virtual ~InputDevices() = default;

    // Keyboard and mouse. Open answers false when there is no such device.
    virtual bool OpenKeyboard() = 0;
    virtual bool OpenMouse() = 0;
    // Takes what happened since the last call (events the window pump leaves
    // behind, wheel motion, key presses, typed text). Call once per frame
    // before the polls.
    virtual void BeginPoll() = 0;
    // False when lost; `keys` is then left as it was. A key pressed and let
    // go again since the last poll reads as down for this one poll.
    virtual bool PollKeyboard(uint8_t (&keys)[kKeyCount]) = 0;
    // Whether the backend reports typed text; without it callers make
    // characters from the key states.
    virtual bool ReportsTypedText() const = 0;
    // The text typed (UTF-8, in order) that the last BeginPoll took.
    virtual const std::string& GetTypedText() const = 0;
    virtual bool PollMouse(MouseState& out) = 0;
    // Takes the devices back after a loss; false while still unavailable.
    virtual bool AcquireKeyboard() = 0;
    virtual bool AcquireMouse() = 0;
    // Lets go of keyboard, mouse and joystick until the next acquire.
    virtual void Unacquire() = 0;
    // For every key code the characters the current layout gives with no
    // modifier, with Shift, with Caps Lock, and with both; 0 for none.
    virtual void GetKeyCharacters(uint8_t (&out)[kKeyCount][4]) = 0;

    // Closes the joystick and the pads of the previous listing, then lists
    // the attached controllers and opens the pads into slots 0..3 in order.
    virtual std::vector<ControllerInfo> ListControllers() = 0;
    // Index in the last listing of the controller the system prefers, or -1.
    virtual int32_t GetPreferredController() = 0;

    // Opens the controller `index` of the last listing as the joystick,
    // closing the one open before. False when it cannot be opened.
    virtual bool OpenJoystick(int32_t index) = 0;
    virtual void CloseJoystick() = 0;
    virtual bool IsJoystickOpen() const = 0;
    virtual bool PollJoystick(JoystickState& out) = 0;
    virtual bool AcquireJoystick() = 0;

    virtual bool IsPadConnected(int32_t slot) = 0;
    // False when the slot is not connected or stopped answering.
    virtual bool PollPad(int32_t slot, PadState& out) = 0;
    // Motor speeds 0..65535; false when the slot cannot rumble.
    virtual bool SetPadRumble(int32_t slot, uint16_t low, uint16_t high) = 0;

    // Closes every device opened through this object.
    virtual void CloseAll() = 0;
};

// The devices of the backend in force, created on first use.
InputDevices& GetInputDevices();

} // namespace platform
