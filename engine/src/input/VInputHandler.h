// VInputHandler: the engine's one owner of the input devices.
//
// It opens the keyboard and the mouse, lists the attached game controllers
// with their identity (vendor and product ids, controller type, glyph set,
// pad slot, device id "%04x%04x_%02x"), lets one be selected (a pad slot, or
// else the joystick), and once per frame copies every device into the
// current state block after keeping the last one as the previous block. The
// rest block is the neutral reference of the joystick axes. Everything above
// (actions, bindings, translations) reads the blocks only.
//
// A device that is lost (failed poll, the program lost the focus) reads as
// released: no key or button down, no mouse motion, joystick axes at rest.
// Listing the controllers again closes the devices of the last listing first.
// Main thread only.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VMap.h"
#include "foundation/VString.h"
#include "input/VInputState.h"

#include <cstdint>
#include <string>

namespace platform
{
class Window;
}

// One attached game controller.
struct VInputDevice
{
    VString instanceName; // the name of this attached device
    VString productName;
    VString guid;
    int32_t xinputSlot = -1;     // pad slot 0..3, or -1 when driven as the joystick
    HashedString glyphSet;       // "gen", "xbox" or "ps"
    HashedString controllerType; // "XboxUnk", "Xbox360", "XboxOne", "DualShock3", "DualShock4" or none
    HashedString deviceId;       // "%04x%04x_%02x" of vendor, product and slot (ff: none)
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    int32_t platformIndex = -1; // position in the platform's listing
};

// Rumble over time on the vibration clock: each motor rises from the start
// to its attack end, holds to its hold end and falls to its release end.
struct VVibrationEnvelope
{
    float start = 0.0f;
    float lowStrength = 0.0f;
    float lowAttackEnd = 0.0f;
    float lowHoldEnd = 0.0f;
    float lowReleaseEnd = 0.0f;
    float highStrength = 0.0f;
    float highAttackEnd = 0.0f;
    float highHoldEnd = 0.0f;
    float highReleaseEnd = 0.0f;
};

// Display text of a controller type; the last provider of the list wins.
using ControllerNameProvider = VString (*)(HashedString controllerType);
VArray<ControllerNameProvider>& ControllerNameProviders();

class VInputHandler
{
public:
    // Device modes of the action manager.
    static constexpr int32_t kModeKeyboardMouse = 1;
    static constexpr int32_t kModeXInputPad = 2;
    static constexpr int32_t kModeJoystick = 3;

    // Key codes of the keyboard state used by the engine's hot keys.
    static constexpr uint8_t kKeyR = 0x13;
    static constexpr uint8_t kKeyT = 0x14;
    static constexpr uint8_t kKeyP = 0x19;
    static constexpr uint8_t kKeyEnter = 0x1C;
    static constexpr uint8_t kKeyLeftCtrl = 0x1D;
    static constexpr uint8_t kKeyF = 0x21;
    static constexpr uint8_t kKeyL = 0x26;
    static constexpr uint8_t kKeyM = 0x32;
    static constexpr uint8_t kKeyLeftAlt = 0x38;
    static constexpr uint8_t kKeyF4 = 0x3E;
    static constexpr uint8_t kKeyPadEnter = 0x9C;
    static constexpr uint8_t kKeyRightCtrl = 0x9D;
    static constexpr uint8_t kKeyRightAlt = 0xB8;
    static constexpr uint8_t kKeyLeftWin = 0xDB;
    static constexpr uint8_t kKeyRightWin = 0xDC;

    // The handler, created on first use; null while the program is exiting
    // and none exists.
    static VInputHandler* GetInstance();
    static VInputHandler* GetExisting();
    // Closes every device it opened, then destroys it.
    static void DestroyInstance();

    // Opens keyboard and mouse and lists the controllers. Always true; a
    // missing keyboard or mouse is logged and reads as idle.
    bool InitInputDevices(platform::Window* window);
    // A new device list from the platform's listing (which closes the
    // devices of the last one); the next-slot counter starts again at 0.
    VArray<VInputDevice> EnumJoysticks();
    // Type, glyph set and whether it may take a pad slot, by the identity.
    static void IdentifyController(uint16_t& vendorId, uint16_t productId, HashedString& type,
                                   HashedString& glyphSet, bool& microsoft);

    // An index outside the list selects nothing.
    void SelectController(int32_t index, platform::Window* window);
    // The first device whose id equals text (letter case ignored); notFound
    // is set when none does. Null or empty text does nothing.
    void SelectControllerByName(const char* text, bool& notFound, platform::Window* window);
    void SelectPreferredController(platform::Window* window);
    HashedString GetCurrentDeviceId() const;
    VString GetDeviceDisplayName(const VInputDevice& device) const;
    VString GetCurrentDeviceDisplayName() const;
    void CopyDeviceList(VArray<VInputDevice>& out) const { out = devices; }
    const VInputDevice* GetSelectedDevice() const;

    // The per-frame poll; deviceMode is the action manager's device mode.
    void Update(float frameTime, int32_t deviceMode);
    // Takes the rest block again when a joystick was opened or re-acquired.
    void LatchState();
    // One pad model reports its triggers twice; the button copies go.
    void FixDualShock4Axes();
    void PollXInputConnected();
    void UnacquireDevices();
    // Takes keyboard and mouse back and hides or shows the system cursor.
    void SetCursorMode(platform::Window* window, bool hideCursor);
    // Stops the rumble of the selected pad and holds the vibration clock.
    void SetVibrationPaused(bool pausedNow);
    void AddVibration(const VVibrationEnvelope& envelope) { envelopes.Add(envelope); }
    void SetVibration(int32_t id, const VVibrationEnvelope& envelope) { keyedEnvelopes.Set(id, envelope); }
    void RemoveVibration(int32_t id) { keyedEnvelopes.Erase(id); }

    void BuildKeyNames();
    // False when the key is up. True on the press edge (the key then becomes
    // the repeat key, timer 0.25 s) and, while it stays held as the repeat
    // key, each time the timer has run out (timer 0.05 s again).
    bool IsKeyNewlyDown(uint8_t key);
    bool IsKeyDown(uint8_t key) const { return current.keys[key] != 0; }
    // "Xbox", "Gen" and "PS" become the selected device's glyph set.
    void ResolveGlyphSet(HashedString& glyphSet) const;

    VInputState current;
    VInputState previous;
    VInputState rest;

    VArray<VInputDevice> devices;
    int32_t selectedDevice = -1; // index in devices, -1 none
    int32_t selectedXInputSlot = -1;
    int32_t nextXInputSlot = 0;
    bool xinputConnected[4] = {};
    bool latchPending = false;
    bool rescanXInput = false; // set by the base game: poll the pad slots again
    bool reacquireNeeded = false;
    VArray<VVibrationEnvelope> envelopes;
    VMap<int32_t, VVibrationEnvelope> keyedEnvelopes;
    float vibrationClock = 0.0f;
    bool paused = false;     // vibration held by the game's pause
    float mouseSpeed = 1.0f; // the mouse scalar
    float frameTime = 0.0f;
    float invFrameTime = 0.0f;
    uint8_t keyChars[256][4] = {};
    // This frame's typed text in order (UTF-8), when the devices report it;
    // otherwise typing is read from the key states.
    bool typesText = false;
    std::string typedText;

    VInputHandler(const VInputHandler&) = delete;
    VInputHandler& operator=(const VInputHandler&) = delete;

private:
    VInputHandler() = default;
    ~VInputHandler();

    void RunVibrationMixer();
    void ReleaseJoystick();

    bool mHaveKeyboard = false;
    bool mHaveMouse = false;
};
