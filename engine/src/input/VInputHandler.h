// VInputHandler: polls the input devices once per frame and keeps the
// keyboard state by DirectInput-style key code (see the kKey constants).
//
// The shell reads and writes the public fields directly. Without devices
// (none are opened yet) the states stay as they were written.
#pragma once

#include <cstdint>

namespace platform
{
class Window;
}

class VInputHandler
{
public:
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
    static void DestroyInstance();

    // Copies the current key states into the previous block, lowers the
    // repeat timer by the frame time (not below 0), then polls the devices.
    void Update(float frameTime, int32_t deviceMode);
    // False when the key is up. True on the press edge (the key then becomes
    // the repeat key, timer 0.25 s) and, while it stays held as the repeat
    // key, each time the timer has run out (timer 0.05 s again).
    bool IsKeyNewlyDown(uint8_t key);
    // Down in the current state.
    bool IsKeyDown(uint8_t key) const { return keys[key] != 0; }

    void LatchState();
    // Neutralises two axes of one pad model.
    void FixDualShock4Axes();
    void UnacquireDevices();
    // Re-acquires keyboard and mouse and hides or shows the system cursor.
    void SetCursorMode(platform::Window* window, bool hideCursor);

    uint8_t keys[256] = {};     // current state, non-zero = down
    uint8_t prevKeys[256] = {}; // the current state of the last update
    uint8_t repeatKey = 0;
    float repeatTimer = 0.0f;
    float mouseSpeed = 1.0f;
    int32_t mouseDeltaX = 0;
    int32_t mouseDeltaY = 0;
    int32_t selectedDevice = -1; // negative: none
    bool xinputPresent = false;
    bool rescanXInput = false;
    bool paused = false; // written by the game's pause

    VInputHandler(const VInputHandler&) = delete;
    VInputHandler& operator=(const VInputHandler&) = delete;

private:
    VInputHandler() = default;
    ~VInputHandler() = default;
};
