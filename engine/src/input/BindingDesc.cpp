// Binding descriptors: evaluation, names and capture.
#include "input/BindingDesc.h"

#include "input/VInputHandler.h"
#include "input/VInputState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// Turns input bindings into numbers, names and device categories, and finds new bindings from live
// input. EvaluateBinding sends a descriptor to ButtonValue or RawAxis and keeps the half of an
// axis that its direction selects; EvaluateBindings sums a list over the handler's shared current
// state and compares it with the previous state to note the device in use. CaptureNewBinding looks
// for inputs that have just crossed a threshold between those two states. Axis signs must agree
// between evaluation and capture, or a captured binding would not fire.
constexpr int32_t kDeadZone = 8192;
// Deflections of this size or more read as full, 1 or -1.
constexpr int32_t kFullValue = 30720;
// This is 1 / 22528, which maps the span between dead zone and full value to 0..1; a deflection of
// 19456 gives 11264 / 22528 = 0.5.
const float kAxisScale = 1.0f / static_cast<float>(kFullValue - kDeadZone);
// Lies well above the dead zone, so a stick captured at this point already evaluates to 8193 /
// 22528, about 0.36.
constexpr int32_t kCaptureDeflection = 16385;
constexpr int32_t kTriggerLow = 64;
constexpr int32_t kTriggerHigh = 240;
constexpr float kPi = 3.14159265358979323846f;

// Indexed directly by the AxisInput value, so the order must follow that enumeration. Entry 0 is
// null and must not reach a string constructor.
const char* const kAxisStems[AxisInput::Last + 1] = {
    nullptr,        "MouseX",       "MouseY",       "MouseZ",         "JoyPosX",    "JoyPosY",    "JoyPosZ",
    "JoyPosRotX",   "JoyPosRotY",   "JoyPosRotZ",   "JoyPosSlider",   "JoyVelX",    "JoyVelY",    "JoyVelZ",
    "JoyVelRotX",   "JoyVelRotY",   "JoyVelRotZ",   "JoyVelSlider",   "JoyAccX",    "JoyAccY",    "JoyAccZ",
    "JoyAccRotX",   "JoyAccRotY",   "JoyAccRotZ",   "JoyAccSlider",   "JoyForceX",  "JoyForceY",  "JoyForceZ",
    "JoyForceRotX", "JoyForceRotY", "JoyForceRotZ", "JoyForceSlider", "JoyPOVHatX", "JoyPOVHatY", "XboxLSX",
    "XboxLSY",      "XboxRSX",      "XboxRSY",      "XboxLT",         "XboxRT",
};

float RestRelative(int32_t d)
{
    // Clamping the magnitude before subtracting makes the value rise from 0 at the edge of the
    // dead zone instead of jumping; the sign is put back afterwards, so -19456 gives -0.5.
    const int32_t m = std::clamp(std::abs(d), kDeadZone, kFullValue) - kDeadZone;
    const float v = static_cast<float>(m) * kAxisScale;
    return d < 0 ? -v : v;
}

float Trigger(uint8_t t)
{
    // Values up to 64 give 0 and values from 240 on give 1; 152 gives 88 / 176 = 0.5.
    return static_cast<float>(std::clamp<int32_t>(t, kTriggerLow, kTriggerHigh) - kTriggerLow) /
           static_cast<float>(kTriggerHigh - kTriggerLow);
}

bool PovCentred(uint32_t pov)
{
    // Only the low 16 bits are tested, so 0xFFFF and 0xFFFFFFFF both count as centred.
    return (pov & 0xFFFFu) == 0xFFFFu;
}

float PovAngle(uint32_t pov)
{
    // The hat reports hundredths of a degree, so 18000 is half a turn and 9000 becomes pi / 2.
    return static_cast<float>(pov) * kPi / 18000.0f;
}

bool JoystickAxisInput(int32_t input)
{
    return input >= AxisInput::JoyPosX && input <= AxisInput::JoyPOVHatY;
}

bool PadAxisInput(int32_t input)
{
    return input >= AxisInput::XboxLSX && input <= AxisInput::XboxRT;
}

// Button index ranges; a pad mask is any non-empty set of its 16 bits.
bool ButtonIndexValid(int32_t input, int32_t index)
{
    switch (input)
    {
        case ButtonInput::Keyboard:
            return index >= 0 && index < 256;
        case ButtonInput::Mouse:
            return index >= 0 && index < 8;
        case ButtonInput::Joystick:
            return index >= 0 && index < 128;
        case ButtonInput::Pad:
            return index > 0 && index <= 0xFFFF;
        default:
            return false;
    }
}

// The joystick inputs 4..31 are four groups of seven: six axes and a slider.
float JoystickGroupValue(int32_t input, const VJoystickState& cur, const VJoystickState& rest)
{
    // Input 13 is 9 places after JoyPosX: 9 / 7 gives group 1 and 9 % 7 gives place 2, which is
    // JoyVelZ.
    const int32_t g = (input - AxisInput::JoyPosX) / 7;
    const int32_t k = (input - AxisInput::JoyPosX) % 7;
    if (k == 6)
    {
        // A slider is read as an absolute position, with neither rest value nor dead zone; 32768
        // gives 0.5.
        return static_cast<float>(cur.Slider(g)) / 65536.0f;
    }
    return RestRelative(cur.Group(g)[k] - rest.Group(g)[k]);
}

float RawAxis(int32_t input, const VInputState& cur, const VInputState& rest, const BindingContext& ctx)
{
    if (input >= AxisInput::MouseX && input <= AxisInput::MouseZ)
    {
        const int32_t counts = input == AxisInput::MouseX   ? cur.mouse.lX
                               : input == AxisInput::MouseY ? cur.mouse.lY
                                                            : cur.mouse.lZ;
        // Unlike the stick axes, mouse movement has no dead zone and no upper limit, so the result
        // can go far beyond 1.
        return static_cast<float>(counts) * ctx.invFrameTime * ctx.mouseScalar;
    }
    if (JoystickAxisInput(input))
    {
        // Joystick and pad inputs exclude each other: with a pad selected the joystick reads 0,
        // and without one the pad does. ButtonValue keeps the same rule.
        if (ctx.padSelected)
        {
            return 0.0f;
        }
        const uint32_t pov = cur.joystick.pov[0];
        if (input == AxisInput::JoyPOVHatX)
        {
            return PovCentred(pov) ? 0.0f : std::sin(PovAngle(pov));
        }
        if (input == AxisInput::JoyPOVHatY)
        {
            // Angle 0 is up, where the cosine is 1, so up gives Y = -1 and down, at 18000, gives Y
            // = 1.
            return PovCentred(pov) ? 0.0f : -std::cos(PovAngle(pov));
        }
        return JoystickGroupValue(input, cur.joystick, rest.joystick);
    }
    if (PadAxisInput(input))
    {
        if (!ctx.padSelected)
        {
            return 0.0f;
        }
        const VPadState& p = cur.pad;
        switch (input)
        {
            case AxisInput::XboxLSX:
                return RestRelative(p.thumbLX);
            case AxisInput::XboxLSY:
                // Negated so that pushing up is negative, as on the hat; CapturePadAxis flips the
                // same axes with its sign of -1.
                return RestRelative(-static_cast<int32_t>(p.thumbLY));
            case AxisInput::XboxRSX:
                return RestRelative(p.thumbRX);
            case AxisInput::XboxRSY:
                return RestRelative(-static_cast<int32_t>(p.thumbRY));
            case AxisInput::XboxLT:
                return Trigger(p.leftTrigger);
            default:
                return Trigger(p.rightTrigger);
        }
    }
    return 0.0f;
}

float ButtonValue(const BindingDesc& desc, const VInputState& cur, const BindingContext& ctx)
{
    // This must come before the switch, where the index goes straight into fixed-size arrays. It
    // also rejects unknown inputs, so the default case below can only be a pad.
    if (!ButtonIndexValid(desc.input, desc.index))
    {
        return 0.0f;
    }
    switch (desc.input)
    {
        case ButtonInput::Keyboard:
            return cur.keys[desc.index] != 0 ? 1.0f : 0.0f;
        case ButtonInput::Mouse:
            return cur.mouse.buttons[desc.index] != 0 ? 1.0f : 0.0f;
        case ButtonInput::Joystick:
            return !ctx.padSelected && cur.joystick.buttons[desc.index] != 0 ? 1.0f : 0.0f;
        default:
            // The index is a mask, and one matching bit is enough: index 3 fires when bit 0 or bit
            // 1 is down.
            return ctx.padSelected && (cur.pad.buttons & desc.index) != 0 ? 1.0f : 0.0f;
    }
}

BindingContext HandlerContext()
{
    BindingContext ctx;
    // Without a handler the context keeps the defaults of BindingContext.
    if (const VInputHandler* h = VInputHandler::GetExisting())
    {
        ctx.padSelected = h->selectedXInputSlot >= 0;
        ctx.invFrameTime = h->invFrameTime;
        ctx.mouseScalar = h->mouseSpeed;
    }
    return ctx;
}

HashedString Section(const char* name)
{
    return HashedString::FromText(name);
}

HashedString Key(const char* format, int32_t value)
{
    char text[32];
    // Longer text would be cut at 31 characters; the longest used here, "Bad button " with a full
    // negative number, takes 22.
    std::snprintf(text, sizeof(text), format, value);
    return HashedString::FromText(text);
}
} // namespace

BindingDesc BindingDesc::Button(int32_t input, int32_t index)
{
    BindingDesc d;
    d.kind = kButton;
    d.input = input;
    d.index = index;
    return d;
}

bool BindingDesc::Differs(const BindingDesc& a, const BindingDesc& b)
{
    if (a.kind != b.kind)
    {
        return true;
    }
    if (a.kind == kButton)
    {
        return a.input != b.input || a.index != b.index;
    }
    if (a.kind == kAxis)
    {
        // Only the sign of a direction counts, and values within 0.00001 of zero count as zero, so
        // 1 and 0.5 on the same input do not differ.
        auto sign = [](float v) { return v > 0.00001f ? 1 : v < -0.00001f ? -1 : 0; };
        return a.input != b.input || sign(a.direction) != sign(b.direction);
    }
    // Two descriptors of the same kind that are neither button nor axis count as equal, whatever
    // their other fields hold.
    return false;
}

BindingDesc MakeAxisBinding(int32_t input, float value)
{
    BindingDesc d;
    d.kind = BindingDesc::kAxis;
    d.input = input;
    // The size of the value is dropped: -20000 gives -1. A NaN fails both comparisons and gives 0,
    // a direction that does not fire.
    d.direction = value > 0.0f ? 1.0f : value < 0.0f ? -1.0f : 0.0f;
    return d;
}

// Both flags are only raised here, not cleared, so one pair can gather the result of several
// bindings; the caller must set them to false first.
float EvaluateBinding(const BindingDesc& desc, const VInputState& current, const VInputState& rest,
                      const BindingContext& context, bool& active, bool& mouseDriven)
{
    float value = 0.0f;
    if (desc.kind == BindingDesc::kButton)
    {
        value = ButtonValue(desc, current, context);
    }
    else if (desc.kind == BindingDesc::kAxis && desc.input >= 1 && desc.input <= AxisInput::Last)
    {
        const float v = RawAxis(desc.input, current, rest, context);
        // The direction selects one half of the axis and also scales it, so the value is not
        // negative: v = -0.5 gives 0.5 with direction -1 and 0 with direction 1.
        const float dir = desc.direction;
        // NaN from a damaged file never fires.
        value = dir > 0.0f ? dir * std::max(v, 0.0f) : dir < 0.0f ? dir * std::min(v, 0.0f) : 0.0f;
        if (desc.input <= AxisInput::MouseZ && std::fabs(value) > 0.0f)
        {
            mouseDriven = true;
        }
    }
    if (std::fabs(value) > 0.0f)
    {
        active = true;
    }
    return value;
}

float EvaluateBinding(const BindingDesc& desc, const VInputState& current, const VInputState& rest,
                      bool& active, bool& mouseDriven)
{
    return EvaluateBinding(desc, current, rest, HandlerContext(), active, mouseDriven);
}

float EvaluateBindings(VArray<BindingDesc>& bindings, bool& active, bool& mouseDriven, int32_t& deviceMode,
                       float clock)
{
    // Cleared before the handler test so that both are valid on the early return. deviceMode is
    // left as the caller had it unless a binding changes.
    active = false;
    mouseDriven = false;
    const VInputHandler* h = VInputHandler::GetExisting();
    if (h == nullptr)
    {
        return 0.0f;
    }
    const BindingContext ctx = HandlerContext();
    float sum = 0.0f;
    for (BindingDesc& d : bindings)
    {
        const float v = EvaluateBinding(d, h->current, h->rest, ctx, active, mouseDriven);
        // The sum is not clamped: two keys held in the same list give 2.
        sum += v;
        if (std::fabs(v) > 0.0f)
        {
            // The previous state gets flags of its own, so input from that state cannot mark the
            // list as active now.
            bool scratchActive = false;
            bool scratchMouse = false;
            // Context and rest state are the same for both evaluations, so a difference comes from
            // the input alone. A held key gives 1 both times and changes nothing; a fresh press
            // goes from 0 to 1 and updates the device and the time. If several bindings change,
            // the last in the list sets deviceMode.
            const float before = EvaluateBinding(d, h->previous, h->rest, ctx, scratchActive, scratchMouse);
            if (before != v)
            {
                deviceMode = GetBindingCategory(d);
                d.lastUsed = clock;
            }
        }
    }
    return sum;
}

int32_t GetBindingCategory(const BindingDesc& desc)
{
    if (desc.kind == BindingDesc::kButton)
    {
        // Only the input decides; the index is not checked, so a button with an index out of range
        // still has a category.
        switch (desc.input)
        {
            case ButtonInput::Keyboard:
            case ButtonInput::Mouse:
                return VInputHandler::kModeKeyboardMouse;
            case ButtonInput::Pad:
                return VInputHandler::kModeXInputPad;
            case ButtonInput::Joystick:
                return VInputHandler::kModeJoystick;
            default:
                return 0;
        }
    }
    if (desc.kind == BindingDesc::kAxis)
    {
        if (desc.input >= AxisInput::MouseX && desc.input <= AxisInput::MouseZ)
        {
            return VInputHandler::kModeKeyboardMouse;
        }
        if (PadAxisInput(desc.input))
        {
            return VInputHandler::kModeXInputPad;
        }
        if (JoystickAxisInput(desc.input))
        {
            return VInputHandler::kModeJoystick;
        }
    }
    return 0;
}

bool IsPadBinding(const BindingDesc& desc)
{
    const int32_t c = GetBindingCategory(desc);
    // Joystick bindings count as pad bindings here as well.
    return c == VInputHandler::kModeXInputPad || c == VInputHandler::kModeJoystick;
}

BindingName GetBindingName(const BindingDesc& desc)
{
    static const HashedString keyboard = Section("Keyboard");
    static const HashedString mouse = Section("Mouse");
    static const HashedString joystick = Section("Joystick");
    static const HashedString xbox = Section("Xbox");
    if (desc.kind == BindingDesc::kButton)
    {
        if (!ButtonIndexValid(desc.input, desc.index))
        {
            // Bad descriptors still get a printable key, but no section.
            return {HashedString::None(), Key("Bad button %d", desc.input)};
        }
        switch (desc.input)
        {
            case ButtonInput::Keyboard:
                return {keyboard, Key("Key%d", desc.index)};
            case ButtonInput::Mouse:
                return {mouse, Key("MB%d", desc.index)};
            case ButtonInput::Joystick:
                return {joystick, Key("JB%d", desc.index)};
            default:
                return {xbox, Key("XB%d", desc.index)};
        }
    }
    // Every kind other than a button comes here and is named as an axis. The range test keeps the
    // lookup below off the null entry 0 and inside the table.
    if (desc.input < 1 || desc.input > AxisInput::Last)
    {
        return {HashedString::None(), Key("Bad axis %d", desc.input)};
    }
    // Direction 0 is named like a positive one; MouseX with direction -1 gives "MouseX(-)".
    const std::string key = std::string(kAxisStems[desc.input]) + (desc.direction >= 0.0f ? "(+)" : "(-)");
    const HashedString section = desc.input <= AxisInput::MouseZ ? mouse
                                 : PadAxisInput(desc.input)      ? xbox
                                                                 : joystick;
    return {section, HashedString::FromText(key.c_str())};
}

BindingName GetTranslatedBindingName(const BindingDesc& desc, const VArray<BindingTranslation>* pairs)
{
    if (pairs != nullptr)
    {
        for (const BindingTranslation& p : *pairs)
        {
            // The pair is searched by its new input, but the name returned is that of its default
            // input. The first match wins, and Differs ignores the size of an axis direction.
            if (!BindingDesc::Differs(p.newInput, desc))
            {
                return GetBindingName(p.defInput);
            }
        }
    }
    return GetBindingName(desc);
}

namespace
{
bool NewlyDown(uint8_t now, uint8_t before)
{
    return now != 0 && before == 0;
}

// Pad slot checks; true when a hit replaced out.
bool CapturePadAxis(const VPadState& cur, const VPadState& prev, BindingDesc& out)
{
    // Only the crossing counts, so a trigger that is already held is not captured again. The
    // threshold is also the point above which Trigger leaves 0.
    if (cur.leftTrigger > kTriggerLow && prev.leftTrigger <= kTriggerLow)
    {
        out = MakeAxisBinding(AxisInput::XboxLT, 1.0f);
        return true;
    }
    if (cur.rightTrigger > kTriggerLow && prev.rightTrigger <= kTriggerLow)
    {
        out = MakeAxisBinding(AxisInput::XboxRT, 1.0f);
        return true;
    }
    const struct
    {
        // Held in 32 bits, so the absolute value of -32768 is 32768 and still passes the test.
        int32_t now;
        int32_t before;
        int32_t input;
        float sign;
    } sticks[] = {
        {cur.thumbLX, prev.thumbLX, AxisInput::XboxLSX, 1.0f},
        {cur.thumbLY, prev.thumbLY, AxisInput::XboxLSY, -1.0f},
        {cur.thumbRX, prev.thumbRX, AxisInput::XboxRSX, 1.0f},
        {cur.thumbRY, prev.thumbRY, AxisInput::XboxRSY, -1.0f},
    };
    for (const auto& s : sticks)
    {
        if (std::abs(s.now) >= kCaptureDeflection && std::abs(s.before) < kCaptureDeflection)
        {
            // A raw left Y of 20000 becomes -20000 and so direction -1, which fires because
            // RawAxis negates that axis too.
            out = MakeAxisBinding(s.input, s.sign * static_cast<float>(s.now));
            return true;
        }
    }
    return false;
}

bool CaptureJoystickAxis(const VJoystickState& cur, const VJoystickState& prev, const VJoystickState& rest,
                         BindingDesc& out)
{
    for (int32_t g = 0; g < 4; ++g)
    {
        // Only the six axes of a group; its slider, place 6, is handled in the second loop because
        // it is not measured from rest.
        for (int32_t k = 0; k < 6; ++k)
        {
            const int32_t now = cur.Group(g)[k] - rest.Group(g)[k];
            const int32_t before = prev.Group(g)[k] - rest.Group(g)[k];
            if (std::abs(now) >= kCaptureDeflection && std::abs(before) < kCaptureDeflection)
            {
                // The sign of the deflection from rest: the sign evaluation
                // uses, so an axis resting at an end still fires once bound.
                out = MakeAxisBinding(AxisInput::JoyPosX + g * 7 + k, static_cast<float>(now));
                return true;
            }
        }
    }
    for (int32_t g = 0; g < 4; ++g)
    {
        if (cur.Slider(g) >= kCaptureDeflection && std::abs(prev.Slider(g)) < kCaptureDeflection)
        {
            // Groups are seven inputs apart, so g = 1 gives JoyVelSlider. The direction is 1
            // because only positive slider values pass the test.
            out = MakeAxisBinding(AxisInput::JoyPosSlider + g * 7, 1.0f);
            return true;
        }
    }
    return false;
}
} // namespace

bool CaptureNewBinding(BindingDesc& out)
{
    const VInputHandler* h = VInputHandler::GetExisting();
    if (h == nullptr)
    {
        return false;
    }
    const VInputState& cur = h->current;
    const VInputState& prev = h->previous;
    // The order of the checks sets the priority. When nothing is captured, out keeps what the
    // caller put there.
    bool captured = false;
    const int32_t motion[3] = {cur.mouse.lX, cur.mouse.lY, cur.mouse.lZ};
    for (int32_t i = 0; i < 3 && !captured; ++i)
    {
        // The counts are movement already, so no previous state is needed; 10 counts are ignored
        // and 11 are captured.
        if (std::abs(motion[i]) > 10)
        {
            out = MakeAxisBinding(AxisInput::MouseX + i, static_cast<float>(motion[i]));
            captured = true;
        }
    }
    for (int32_t b = 0; b < 8 && !captured; ++b)
    {
        if (NewlyDown(cur.mouse.buttons[b], prev.mouse.buttons[b]))
        {
            out = BindingDesc::Button(ButtonInput::Mouse, b);
            captured = true;
        }
    }
    for (int32_t k = 0; k < 256 && !captured; ++k)
    {
        if (NewlyDown(cur.keys[k], prev.keys[k]))
        {
            out = BindingDesc::Button(ButtonInput::Keyboard, k);
            captured = true;
        }
    }
    if (h->selectedXInputSlot >= 0)
    {
        // Called even after a mouse or key hit, and a trigger or stick hit then replaces it in
        // out. The button loop below gives way to an earlier hit instead.
        if (CapturePadAxis(cur.pad, prev.pad, out))
        {
            captured = true;
        }
        for (int32_t bit = 0; bit < 16 && !captured; ++bit)
        {
            // One bit per binding: bit 12 gives index 4096, the form in which ButtonValue tests
            // it.
            const uint16_t mask = static_cast<uint16_t>(1u << bit);
            if ((cur.pad.buttons & mask) != 0 && (prev.pad.buttons & mask) == 0)
            {
                out = BindingDesc::Button(ButtonInput::Pad, mask);
                captured = true;
            }
        }
        // The joystick checks are skipped with a pad selected, since joystick bindings read 0 in
        // that case.
        return captured;
    }
    // Like the pad axes, a joystick axis or slider replaces an earlier mouse or key hit.
    if (CaptureJoystickAxis(cur.joystick, prev.joystick, h->rest.joystick, out))
    {
        return true;
    }
    if (!captured && !PovCentred(cur.joystick.pov[0]))
    {
        const float a = PovAngle(cur.joystick.pov[0]);
        const float x = std::sin(a);
        const float y = -std::cos(a);
        // Zeros stand for a centred hat, so leaving the centre counts as new movement on either
        // axis.
        float xb = 0.0f;
        float yb = 0.0f;
        if (!PovCentred(prev.joystick.pov[0]))
        {
            xb = std::sin(PovAngle(prev.joystick.pov[0]));
            yb = -std::cos(PovAngle(prev.joystick.pov[0]));
        }
        // The 0.01 margin absorbs rounding, as the sine of pi is not exactly 0 in floats. X is
        // tested first, so going from centre to 4500, where x is about 0.71 and y about -0.71,
        // binds X.
        if (std::fabs(x) > 0.01f && std::fabs(xb) <= 0.01f)
        {
            out = MakeAxisBinding(AxisInput::JoyPOVHatX, x);
            captured = true;
        }
        else if (std::fabs(y) > 0.01f && std::fabs(yb) <= 0.01f)
        {
            out = MakeAxisBinding(AxisInput::JoyPOVHatY, y);
            captured = true;
        }
    }
    for (int32_t b = 0; b < 128 && !captured; ++b)
    {
        if (NewlyDown(cur.joystick.buttons[b], prev.joystick.buttons[b]))
        {
            out = BindingDesc::Button(ButtonInput::Joystick, b);
            captured = true;
        }
    }
    return captured;
}
