// Virtual game controllers on the real input backend, for tests: attached
// and driven through SDL's virtual joysticks, they are listed, opened and
// polled like plugged-in hardware, and their arrival and removal reach the
// window pump. Without SDL every call fails.
#pragma once

#include <cstdint>
#include <string>

namespace platform
{

struct VirtualControllerDesc
{
    bool pad = false; // true: a game pad the controller database knows
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string name;
    int32_t axes = 6;
    int32_t buttons = 16;
    int32_t hats = 0;
};

// A handle, or -1 when it could not be attached.
int32_t AttachVirtualController(const VirtualControllerDesc& desc);
bool DetachVirtualController(int32_t handle);
// Raw values as the device reports them: axes -32768..32767 (for a pad in
// SDL's order left X, left Y (down positive), right X, right Y, left and
// right trigger), buttons by the device's own numbering, hats in hundredths
// of a degree clockwise from up or kPovCentred.
bool SetVirtualAxis(int32_t handle, int32_t axis, int16_t value);
bool SetVirtualButton(int32_t handle, int32_t button, bool down);
bool SetVirtualHat(int32_t handle, int32_t hat, uint32_t hundredths);
// The motor speeds last asked of the device (0, 0 before any).
bool GetVirtualRumble(int32_t handle, uint16_t& low, uint16_t& high);

// The real keyboard as a test drives it: the program holds the keyboard
// focus as a focused window would (headless drivers focus no window), and
// key presses, releases and typed text (UTF-8) queue as the system's events.
// With the focus, the joysticks' events are kept as a focused program's are.
bool SetVirtualKeyboardFocus(bool focused);
bool PushVirtualKey(uint8_t keyCode, bool down);
bool PushVirtualText(const std::string& text);

// The engine key code the real backend gives a USB keyboard usage (SDL's
// scan codes are those usages); 0 for none.
uint8_t KeyCodeOfUsbKey(int32_t usage);

} // namespace platform
