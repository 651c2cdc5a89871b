// BindingDesc: which physical input drives an action, how it is evaluated
// against the input handler's state blocks, how it is named for display and
// how a newly pressed input is captured as one (rebinding).
//
// Buttons give 0 or 1. Joystick and thumb axes are measured from the rest
// block with a dead zone of 8192 and full value from 30720; mouse axes give
// counts per second times the mouse scalar. An axis binding gives the
// deflection in its own direction as a non-negative value. Descriptors come
// from a user-editable file: a kind, input or index outside the tables
// evaluates to 0 and is named as a bad binding.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VArray.h"

#include <cstdint>

struct VInputState;

struct BindingDesc
{
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kButton = 1;
    static constexpr int32_t kAxis = 2;

    int32_t kind = kNone;
    int32_t input = 0;
    union
    {
        int32_t index = 0; // buttons: key code, button index or pad button mask
        float direction;   // axes: +1 or -1; 0 never fires
    };
    float lastUsed = 0.0f; // clock of the last change while non-zero

    static BindingDesc Button(int32_t input, int32_t index);
    // False when the two name the same input (the last-used time aside).
    static bool Differs(const BindingDesc& a, const BindingDesc& b);
};
static_assert(sizeof(BindingDesc) == 16);

// Button inputs.
namespace ButtonInput
{
constexpr int32_t Keyboard = 1;
constexpr int32_t Mouse = 2;
constexpr int32_t Joystick = 3;
constexpr int32_t Pad = 4;
} // namespace ButtonInput

// Axis inputs.
namespace AxisInput
{
constexpr int32_t MouseX = 1;
constexpr int32_t MouseY = 2;
constexpr int32_t MouseZ = 3;
constexpr int32_t JoyPosX = 4;       // 4..9 position, 11..16 velocity, 18..23 acceleration, 25..30 force
constexpr int32_t JoyPosSlider = 10; // 10, 17, 24, 31 the groups' first sliders
constexpr int32_t JoyPOVHatX = 32;
constexpr int32_t JoyPOVHatY = 33;
constexpr int32_t XboxLSX = 34;
constexpr int32_t XboxLSY = 35;
constexpr int32_t XboxRSX = 36;
constexpr int32_t XboxRSY = 37;
constexpr int32_t XboxLT = 38;
constexpr int32_t XboxRT = 39;
constexpr int32_t Last = 39;
} // namespace AxisInput

// What evaluation needs of the handler besides the blocks.
struct BindingContext
{
    bool padSelected = false; // a pad slot is selected (else the joystick)
    float invFrameTime = 0.0f;
    float mouseScalar = 1.0f;
};

// {2, input, sign of value, 0}.
BindingDesc MakeAxisBinding(int32_t input, float value);

// Short forms for the default-binding tables of the engine and the game.
namespace DefaultBinding
{
inline BindingDesc Key(int32_t code)
{
    return BindingDesc::Button(ButtonInput::Keyboard, code);
}
inline BindingDesc Mouse(int32_t button)
{
    return BindingDesc::Button(ButtonInput::Mouse, button);
}
inline BindingDesc Joy(int32_t button)
{
    return BindingDesc::Button(ButtonInput::Joystick, button);
}
inline BindingDesc Pad(int32_t mask)
{
    return BindingDesc::Button(ButtonInput::Pad, mask);
}
inline BindingDesc Plus(int32_t axis)
{
    return MakeAxisBinding(axis, 1.0f);
}
inline BindingDesc Minus(int32_t axis)
{
    return MakeAxisBinding(axis, -1.0f);
}
} // namespace DefaultBinding

float EvaluateBinding(const BindingDesc& desc, const VInputState& current, const VInputState& rest,
                      const BindingContext& context, bool& active, bool& mouseDriven);
// Against the handler's current and rest blocks.
float EvaluateBinding(const BindingDesc& desc, const VInputState& current, const VInputState& rest,
                      bool& active, bool& mouseDriven);
// The sum over the list. A binding whose value is non-zero and changed since
// the previous frame claims the device mode and its last-used time := clock.
float EvaluateBindings(VArray<BindingDesc>& bindings, bool& active, bool& mouseDriven, int32_t& deviceMode,
                       float clock);

// 1 keyboard and mouse, 2 pad slot, 3 joystick, 0 none.
int32_t GetBindingCategory(const BindingDesc& desc);
bool IsPadBinding(const BindingDesc& desc);

// Localisation section (none for a bad binding) and key of the name.
struct BindingName
{
    HashedString section;
    HashedString key;
};
BindingName GetBindingName(const BindingDesc& desc);

// A translated device's pair: the physical input that stands for a standard one.
struct BindingTranslation
{
    BindingDesc defInput;
    BindingDesc newInput;
};
// The standard input of the first pair whose new input matches, else the
// descriptor itself.
BindingName GetTranslatedBindingName(const BindingDesc& desc, const VArray<BindingTranslation>* pairs);

// True when some input became active this frame; out is then that input
// (last-used 0). Reads the handler's current, previous and rest blocks.
bool CaptureNewBinding(BindingDesc& out);
