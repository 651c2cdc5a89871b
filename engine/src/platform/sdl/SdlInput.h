// The SDL2 backend's input devices. Internal to the platform layer.
#pragma once

#include "platform/Input.h"

#include "platform/sdl/SdlLibrary.h"

#include <string>

namespace platform
{

// The engine key code of an SDL scan code; 0 for keys the engine has no code for.
uint8_t KeyCodeOfScancode(SDL_Scancode scancode);

// Virtual keyboard focus for tests (headless drivers give no window the focus).
bool HasVirtualKeyboardFocus();

class SdlInput : public InputDevices
{
public:
    // Starts SDL's joystick and game-controller subsystems; check IsValid.
    SdlInput();
    ~SdlInput() override;

    bool IsValid() const { return mStarted; }

    bool OpenKeyboard() override { return true; }
    bool OpenMouse() override { return true; }
    void BeginPoll() override;
    bool PollKeyboard(uint8_t (&keys)[kKeyCount]) override;
    bool ReportsTypedText() const override { return true; }
    const std::string& GetTypedText() const override { return mTyped; }
    bool PollMouse(MouseState& out) override;
    bool AcquireKeyboard() override;
    bool AcquireMouse() override;
    void Unacquire() override;
    void GetKeyCharacters(uint8_t (&out)[kKeyCount][4]) override;
    std::vector<ControllerInfo> ListControllers() override;
    int32_t GetPreferredController() override;
    bool OpenJoystick(int32_t index) override;
    void CloseJoystick() override;
    bool IsJoystickOpen() const override { return mJoystick != nullptr; }
    bool PollJoystick(JoystickState& out) override;
    bool AcquireJoystick() override;
    bool IsPadConnected(int32_t slot) override;
    bool PollPad(int32_t slot, PadState& out) override;
    bool SetPadRumble(int32_t slot, uint16_t low, uint16_t high) override;
    void CloseAll() override;

private:
    // The program has the keyboard focus and nothing was let go.
    bool InForeground() const;
    int DeviceIndexOf(SDL_JoystickID id) const;

    bool mStarted = false;
    bool mKeyboardHeld = true;
    bool mMouseHeld = true;
    bool mJoystickHeld = true;
    int32_t mWheel = 0;
    // Keys pressed since the last keyboard poll, by engine key code.
    uint8_t mPressed[kKeyCount] = {};
    std::string mTyped;
    std::vector<SDL_JoystickID> mListed;
    SDL_Joystick* mJoystick = nullptr;
    SDL_GameController* mPads[kPadSlotCount] = {};
    PadState mLastPad[kPadSlotCount];
};

} // namespace platform
