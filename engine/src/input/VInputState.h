// The input state blocks: one frame of every device the input handler reads,
// in one fixed layout. The handler keeps three (current, previous frame and
// rest); bindings are evaluated against them and never touch a device.
#pragma once

#include <cstdint>

// Relative counts of one frame; buttons non-zero when down.
struct VMouseState
{
    int32_t lX = 0;
    int32_t lY = 0;
    int32_t lZ = 0; // wheel, 120 per notch
    uint8_t buttons[8] = {};
};

// Axes -32768..32767: per group (position, velocity, acceleration, force)
// X, Y, Z, rotation X, Y, Z and two sliders. POV hats in hundredths of a
// degree clockwise from up; centred when the low 16 bits are 0xFFFF.
struct VJoystickState
{
    static constexpr uint32_t kPovCentred = 0xFFFFFFFFu;

    int32_t axes[6] = {};
    int32_t sliders[2] = {};
    uint32_t pov[4] = {kPovCentred, kPovCentred, kPovCentred, kPovCentred};
    uint8_t buttons[128] = {};
    int32_t velocityAxes[6] = {};
    int32_t velocitySliders[2] = {};
    int32_t accelerationAxes[6] = {};
    int32_t accelerationSliders[2] = {};
    int32_t forceAxes[6] = {};
    int32_t forceSliders[2] = {};

    // The four groups' axes in binding order: group 0 position ... 3 force.
    int32_t* Group(int32_t g)
    {
        return g == 0 ? axes : g == 1 ? velocityAxes : g == 2 ? accelerationAxes : forceAxes;
    }
    const int32_t* Group(int32_t g) const
    {
        return g == 0 ? axes : g == 1 ? velocityAxes : g == 2 ? accelerationAxes : forceAxes;
    }
    int32_t Slider(int32_t g) const
    {
        return g == 0   ? sliders[0]
               : g == 1 ? velocitySliders[0]
               : g == 2 ? accelerationSliders[0]
                        : forceSliders[0];
    }
};

// A pad slot. Sticks up positive; triggers 0..255.
struct VPadState
{
    // Button bits.
    static constexpr uint16_t kDPadUp = 0x0001;
    static constexpr uint16_t kDPadDown = 0x0002;
    static constexpr uint16_t kDPadLeft = 0x0004;
    static constexpr uint16_t kDPadRight = 0x0008;
    static constexpr uint16_t kStart = 0x0010;
    static constexpr uint16_t kBack = 0x0020;
    static constexpr uint16_t kLeftStick = 0x0040;
    static constexpr uint16_t kRightStick = 0x0080;
    static constexpr uint16_t kLeftShoulder = 0x0100;
    static constexpr uint16_t kRightShoulder = 0x0200;
    static constexpr uint16_t kA = 0x1000;
    static constexpr uint16_t kB = 0x2000;
    static constexpr uint16_t kX = 0x4000;
    static constexpr uint16_t kY = 0x8000;

    uint32_t packet = 0;
    uint16_t buttons = 0;
    uint8_t leftTrigger = 0;
    uint8_t rightTrigger = 0;
    int16_t thumbLX = 0;
    int16_t thumbLY = 0;
    int16_t thumbRX = 0;
    int16_t thumbRY = 0;
};

struct VInputState
{
    uint8_t keys[256] = {}; // by engine key code; non-zero = down
    uint8_t repeatKey = 0;  // the key that owns the typing repeat
    float repeatTimer = 0.0f;
    VMouseState mouse;
    VJoystickState joystick;
    VPadState pad;
};
