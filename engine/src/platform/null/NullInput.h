// The null backend's input devices: everything they report is set by tests.
//
// Tests list the controllers, set the keyboard, mouse, joystick and pad
// states, make any poll or acquire fail, and read back what the engine did:
// how often devices were opened and closed, which controller is open as the
// joystick, and every rumble sent to a slot.
#pragma once

#include "platform/Input.h"

namespace platform
{

enum class NullInputDevice
{
    Keyboard,
    Mouse,
    Joystick,
};

class NullInput : public InputDevices
{
public:
    struct Rumble
    {
        int32_t slot;
        uint16_t low;
        uint16_t high;
    };

    // The null instance (also while the real backend runs, for tests that
    // switch backends).
    static NullInput& Get();

    bool OpenKeyboard() override { return mHasKeyboard; }
    bool OpenMouse() override { return mHasMouse; }
    void BeginPoll() override;
    bool PollKeyboard(uint8_t (&keys)[kKeyCount]) override;
    bool ReportsTypedText() const override { return mReportsText; }
    const std::string& GetTypedText() const override { return mTaken; }
    bool PollMouse(MouseState& out) override;
    bool AcquireKeyboard() override;
    bool AcquireMouse() override;
    void Unacquire() override { ++unacquireCount; }
    void GetKeyCharacters(uint8_t (&out)[kKeyCount][4]) override;
    std::vector<ControllerInfo> ListControllers() override;
    int32_t GetPreferredController() override { return mPreferred; }
    bool OpenJoystick(int32_t index) override;
    void CloseJoystick() override;
    bool IsJoystickOpen() const override { return mOpenJoystick >= 0; }
    bool PollJoystick(JoystickState& out) override;
    bool AcquireJoystick() override;
    bool IsPadConnected(int32_t slot) override;
    bool PollPad(int32_t slot, PadState& out) override;
    bool SetPadRumble(int32_t slot, uint16_t low, uint16_t high) override;
    void CloseAll() override;

    // --- test controls ---
    // Back to no devices, cleared states and counters.
    void Reset();
    void SetHasKeyboard(bool present) { mHasKeyboard = present; }
    void SetHasMouse(bool present) { mHasMouse = present; }
    void SetKey(uint8_t code, bool down) { mKeys[code] = down ? 0x80 : 0; }
    void ClearKeys();
    // Typed text, taken by the next BeginPoll; reported only once set on.
    void SetReportsTypedText(bool reports) { mReportsText = reports; }
    void TypeText(const std::string& text) { mTyped += text; }
    // Motion and wheel are reported by the next mouse poll only.
    void SetMouse(const MouseState& state) { mMouse = state; }
    void SetControllers(const std::vector<ControllerInfo>& controllers) { mControllers = controllers; }
    void SetPreferredController(int32_t index) { mPreferred = index; }
    void SetJoystickState(const JoystickState& state) { mJoystick = state; }
    void SetPadConnected(int32_t slot, bool connected);
    void SetPadState(int32_t slot, const PadState& state);
    void SetPollFails(NullInputDevice device, bool fails);
    void SetAcquireFails(NullInputDevice device, bool fails);
    // The pad's next polls fail; it then reads as not connected.
    void SetPadFails(int32_t slot, bool fails);
    // A layout's unshifted characters; the shifted ones follow the US pairs.
    void SetLayout(const uint8_t (&unshifted)[kKeyCount]);

    int32_t GetOpenJoystick() const { return mOpenJoystick; }
    const std::vector<Rumble>& GetRumbles() const { return mRumbles; }

    int32_t listCount = 0;
    int32_t joystickOpens = 0;
    int32_t joystickCloses = 0;
    int32_t padOpens = 0;
    int32_t padCloses = 0;
    int32_t openPads = 0; // pads opened by the last listing and not closed since
    int32_t beginPollCount = 0;
    int32_t unacquireCount = 0;
    int32_t acquireCount[3] = {};

private:
    NullInput();

    bool& PollFails(NullInputDevice d) { return mPollFails[static_cast<int>(d)]; }
    bool& AcquireFails(NullInputDevice d) { return mAcquireFails[static_cast<int>(d)]; }

    bool mHasKeyboard = true;
    bool mHasMouse = true;
    uint8_t mKeys[kKeyCount] = {};
    MouseState mMouse;
    std::vector<ControllerInfo> mControllers;
    std::vector<ControllerInfo> mListed;
    int32_t mPreferred = -1;
    int32_t mOpenJoystick = -1;
    JoystickState mJoystick;
    bool mPadConnected[kPadSlotCount] = {};
    bool mPadFails[kPadSlotCount] = {};
    PadState mPads[kPadSlotCount];
    bool mPollFails[3] = {};
    bool mAcquireFails[3] = {};
    uint8_t mLayout[kKeyCount] = {};
    bool mReportsText = false;
    std::string mTyped;
    std::string mTaken;
    std::vector<Rumble> mRumbles;
};

} // namespace platform
