// Binding descriptors: values, device categories, names, the device mode
// they claim, capture for rebinding, and the pad glyph sheet's cells.
#include "InputTestSupport.h"
#include "InternedNames.h"

#include "input/BindingDesc.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

using namespace inputtest;

namespace
{
// Stores the direction as given, unlike MakeAxisBinding, which reduces it to its sign. Tests can
// therefore pass 0, 0.5 or NaN straight to the code that reads descriptors.
BindingDesc Axis(int32_t input, float direction)
{
    BindingDesc d;
    d.kind = BindingDesc::kAxis;
    d.input = input;
    d.direction = direction;
    return d;
}

// Evaluates one descriptor and also checks, on every call, that the active flag is set exactly
// when the value is not zero. Both flags start false here, so the result does not depend on an
// earlier call. The rest state defaults to a fresh one; only the joystick tests that need another
// zero point pass their own.
float Eval(const BindingDesc& d, const VInputState& cur, const BindingContext& ctx,
           const VInputState& rest = {})
{
    bool active = false;
    bool mouse = false;
    const float v = EvaluateBinding(d, cur, rest, ctx, active, mouse);
    EXPECT_EQ(active, std::fabs(v) > 0.0f);
    return v;
}

std::string NameOf(const BindingDesc& d)
{
    // A missing section is written as "-", so that a test row can tell "no section" from a section
    // with a name.
    const BindingName n = GetBindingName(d);
    return (n.section.IsNone() ? std::string("-") : std::string(n.section.GetText())) + "/" + n.key.GetText();
}

// "Section/Key" with both names as the table spells them ("-": no section).
std::string Spelled(const std::string& name)
{
    // The name is split at its first slash. The "-" mark is made by NameOf and is no table entry,
    // so it is passed through and not looked up.
    const std::string section = name.substr(0, name.find('/'));
    const std::string key = name.substr(section.size() + 1);
    return (section == "-" ? section : testnames::Interned(section.c_str())) + "/" +
           testnames::Interned(key.c_str());
}
} // namespace

TEST(BindingEvaluation, ThumbSticksAndTriggersFollowTheirFormulas)
{
    // Stick values follow a ramp that starts at 8192 and is full at 30720. For 19456 that is
    // (19456 - 8192) / (30720 - 8192) = 11264 / 22528 = 0.5. At or below 8192 the result is 0, and
    // above 30720 it stays at 1.
    BindingContext pad;
    pad.padSelected = true;
    const struct
    {
        int16_t lx;
        float plus;
    } sticks[] = {{8000, 0.0f}, {19456, 0.5f}, {32767, 1.0f}, {8192, 0.0f}, {30720, 1.0f}};
    for (const auto& r : sticks)
    {
        VInputState s;
        s.pad.thumbLX = r.lx;
        s.pad.thumbRX = r.lx;
        EXPECT_NEAR(Eval(Axis(AxisInput::XboxLSX, 1.0f), s, pad), r.plus, 1e-6f) << r.lx;
        EXPECT_NEAR(Eval(Axis(AxisInput::XboxRSX, 1.0f), s, pad), r.plus, 1e-6f) << r.lx;
        // A binding answers to one side of the axis only: a stick pushed to plus gives 0 for
        // direction -1, not a negative value. Negating the raw value then gives the minus binding
        // the same result the plus one had.
        EXPECT_FLOAT_EQ(Eval(Axis(AxisInput::XboxLSX, -1.0f), s, pad), 0.0f) << r.lx;
        s.pad.thumbLX = static_cast<int16_t>(-r.lx);
        EXPECT_NEAR(Eval(Axis(AxisInput::XboxLSX, -1.0f), s, pad), r.plus, 1e-6f) << r.lx;
    }
    VInputState up;
    up.pad.thumbLY = 19456; // up is positive on the pad, negative as a binding
    EXPECT_NEAR(Eval(Axis(AxisInput::XboxLSY, -1.0f), up, pad), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(Eval(Axis(AxisInput::XboxLSY, 1.0f), up, pad), 0.0f);

    // Triggers use the same kind of ramp with other ends, 64 and 240: 152 gives (152 - 64) / (240
    // - 64) = 88 / 176 = 0.5, and 255 is held at 1.
    const struct
    {
        uint8_t t;
        float v;
    } triggers[] = {{0, 0.0f}, {64, 0.0f}, {152, 0.5f}, {240, 1.0f}, {255, 1.0f}};
    for (const auto& r : triggers)
    {
        VInputState s;
        s.pad.leftTrigger = r.t;
        s.pad.rightTrigger = r.t;
        EXPECT_NEAR(Eval(Axis(AxisInput::XboxLT, 1.0f), s, pad), r.v, 1e-6f) << int(r.t);
        EXPECT_NEAR(Eval(Axis(AxisInput::XboxRT, 1.0f), s, pad), r.v, 1e-6f) << int(r.t);
    }
    // Without a pad slot the pad reads nothing.
    VInputState s;
    s.pad.thumbLX = 32767;
    s.pad.buttons = VPadState::kA;
    EXPECT_FLOAT_EQ(Eval(Axis(AxisInput::XboxLSX, 1.0f), s, BindingContext{}), 0.0f);
    EXPECT_FLOAT_EQ(Eval(BindingDesc::Button(ButtonInput::Pad, VPadState::kA), s, BindingContext{}), 0.0f);
    EXPECT_FLOAT_EQ(Eval(BindingDesc::Button(ButtonInput::Pad, VPadState::kA), s, pad), 1.0f);
    EXPECT_FLOAT_EQ(Eval(BindingDesc::Button(ButtonInput::Pad, VPadState::kB), s, pad), 0.0f);
}

TEST(BindingEvaluation, JoystickAxesAreMeasuredFromRest)
{
    // The default context has no pad selected, which is what lets the joystick be read. Axis
    // numbers run in groups of seven, six axes and then a slider: 4 to 10 for position, 11 to 17
    // for velocity, 18 to 24 for acceleration and 25 to 31 for force. So axes[3] is input 7 and
    // accelerationAxes[5] is input 23.
    BindingContext joy;
    VInputState rest;
    rest.joystick.axes[3] = -32768; // a trigger resting at its end
    VInputState s;
    s.joystick.axes[3] = -32768;
    EXPECT_FLOAT_EQ(Eval(Axis(7, 1.0f), s, joy, rest), 0.0f);
    s.joystick.axes[3] = -2048; // d = 30720: full
    EXPECT_FLOAT_EQ(Eval(Axis(7, 1.0f), s, joy, rest), 1.0f);
    // The value is still negative, yet its distance from rest is +19456, the midpoint of the 8192
    // to 30720 ramp. Without subtracting rest, this trigger would look pushed to minus all the
    // time.
    s.joystick.axes[3] = -32768 + 19456;
    EXPECT_NEAR(Eval(Axis(7, 1.0f), s, joy, rest), 0.5f, 1e-6f);
    // Each group's axes and sliders.
    s = {};
    s.joystick.velocityAxes[1] = 19456;
    s.joystick.accelerationAxes[5] = -30720;
    s.joystick.forceAxes[0] = 32767;
    // Sliders do not use the ramp of the axes. Their distance from rest is divided by 65536, so
    // 32768 gives 0.5 and -16384 read with direction -1 gives 0.25. On the axis ramp the first
    // would already be full.
    s.joystick.sliders[0] = 32768;
    s.joystick.forceSliders[0] = -16384;
    EXPECT_NEAR(Eval(Axis(12, 1.0f), s, joy), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(Eval(Axis(23, -1.0f), s, joy), 1.0f);
    EXPECT_FLOAT_EQ(Eval(Axis(25, 1.0f), s, joy), 1.0f);
    EXPECT_FLOAT_EQ(Eval(Axis(AxisInput::JoyPosSlider, 1.0f), s, joy), 0.5f);
    EXPECT_FLOAT_EQ(Eval(Axis(31, -1.0f), s, joy), 0.25f);
    // A pad slot hides the joystick.
    BindingContext pad;
    pad.padSelected = true;
    EXPECT_FLOAT_EQ(Eval(Axis(25, 1.0f), s, pad), 0.0f);
}

TEST(BindingEvaluation, PovHatGivesSineAndMinusCosine)
{
    VInputState s;
    // The hat angle is in hundredths of a degree, clockwise from up. 4500 is 45 degrees: X is sin
    // 45 = 0.7071 and Y is -cos 45 = -0.7071, so only the minus side of Y fires.
    s.joystick.pov[0] = 4500;
    EXPECT_NEAR(Eval(Axis(AxisInput::JoyPOVHatX, 1.0f), s, {}), 0.70710677f, 1e-5f);
    EXPECT_NEAR(Eval(Axis(AxisInput::JoyPOVHatY, -1.0f), s, {}), 0.70710677f, 1e-5f);
    EXPECT_FLOAT_EQ(Eval(Axis(AxisInput::JoyPOVHatY, 1.0f), s, {}), 0.0f);
    s.joystick.pov[0] = 0x0000FFFFu; // centred by its low 16 bits
    EXPECT_FLOAT_EQ(Eval(Axis(AxisInput::JoyPOVHatX, 1.0f), s, {}), 0.0f);
    EXPECT_FLOAT_EQ(Eval(Axis(AxisInput::JoyPOVHatY, -1.0f), s, {}), 0.0f);
}

TEST(BindingEvaluation, MouseAxesAreCountsPerSecondTimesTheScalar)
{
    VInputState s;
    s.mouse.lX = 5;
    s.mouse.lY = -5;
    s.mouse.lZ = 120;
    BindingContext ctx;
    // The frame rate turns counts into a speed: 5 counts at 60 frames per second are 300, and 120
    // wheel counts are 7200. The scalar multiplies that result, so 0.5 brings 300 down to 150.
    ctx.invFrameTime = 60.0f;
    bool active = false;
    bool mouse = false;
    EXPECT_FLOAT_EQ(EvaluateBinding(Axis(AxisInput::MouseX, 1.0f), s, {}, ctx, active, mouse), 300.0f);
    EXPECT_TRUE(mouse);
    EXPECT_FLOAT_EQ(Eval(Axis(AxisInput::MouseY, -1.0f), s, ctx), 300.0f);
    EXPECT_FLOAT_EQ(Eval(Axis(AxisInput::MouseZ, 1.0f), s, ctx), 7200.0f);
    ctx.mouseScalar = 0.5f;
    EXPECT_FLOAT_EQ(Eval(Axis(AxisInput::MouseX, 1.0f), s, ctx), 150.0f);
    // Cleared by hand so that the check below speaks for this call alone: motion against the
    // binding's direction must not raise the mouse flag.
    mouse = false;
    EXPECT_FLOAT_EQ(EvaluateBinding(Axis(AxisInput::MouseX, -1.0f), s, {}, ctx, active, mouse), 0.0f);
    EXPECT_FALSE(mouse);
    EXPECT_FLOAT_EQ(Eval(Axis(AxisInput::MouseX, 0.0f), s, ctx), 0.0f); // direction 0 never fires
}

TEST(BindingEvaluation, OutOfRangeDescriptorsGiveZeroAndAreNamedBad)
{
    VInputState s;
    // Every key and button is held down, so an index that slipped past the range check would be
    // likely to read a pressed value and show up as something other than 0.
    std::memset(s.keys, 0x80, sizeof(s.keys));
    std::memset(s.mouse.buttons, 0x80, sizeof(s.mouse.buttons));
    std::memset(s.joystick.buttons, 0x80, sizeof(s.joystick.buttons));
    s.pad.buttons = 0xFFFF;
    BindingContext pad;
    pad.padSelected = true;
    // A bad button is named after its device number and not its index: keyboard indices 256 and -1
    // both give "Bad button 1". A bad axis is named after its input number. For the pad the index
    // is a bit mask, so 0 selects no button and 0x10000 lies above the 16 button bits; those rows
    // need the pad selected, or they would give 0 for that reason alone.
    const struct
    {
        BindingDesc d;
        const char* name;
        bool padSlot;
    } rows[] = {
        {BindingDesc::Button(ButtonInput::Keyboard, 256), "-/Bad button 1", false},
        {BindingDesc::Button(ButtonInput::Keyboard, -1), "-/Bad button 1", false},
        {BindingDesc::Button(ButtonInput::Mouse, 8), "-/Bad button 2", false},
        {BindingDesc::Button(ButtonInput::Joystick, 128), "-/Bad button 3", false},
        {BindingDesc::Button(ButtonInput::Joystick, 1 << 20), "-/Bad button 3", false},
        {BindingDesc::Button(ButtonInput::Pad, 0), "-/Bad button 4", true},
        {BindingDesc::Button(ButtonInput::Pad, 0x10000), "-/Bad button 4", true},
        {BindingDesc::Button(5, 1), "-/Bad button 5", false},
        {Axis(0, 1.0f), "-/Bad axis 0", false},
        {Axis(40, 1.0f), "-/Bad axis 40", false},
        {Axis(-3, 1.0f), "-/Bad axis -3", false},
    };
    for (const auto& r : rows)
    {
        EXPECT_FLOAT_EQ(Eval(r.d, s, r.padSlot ? pad : BindingContext{}), 0.0f) << r.name;
        EXPECT_EQ(NameOf(r.d), Spelled(r.name));
    }
    BindingDesc odd;
    // A kind that is neither button nor axis gives value 0 and category 0, even though its input
    // number would be valid for either.
    odd.kind = 7;
    odd.input = 1;
    EXPECT_FLOAT_EQ(Eval(odd, s, {}), 0.0f);
    EXPECT_EQ(GetBindingCategory(odd), 0);
    EXPECT_FLOAT_EQ(Eval(Axis(AxisInput::XboxLSX, std::nanf("")), s, pad), 0.0f);
}

TEST(BindingNames, SectionsAndKeysByDevice)
{
    // Category 1 is keyboard and mouse, 2 the Xbox pad and 3 the joystick; IsPadBinding is true
    // for both 2 and 3. Button names end in the index in decimal, so key 0x1E is Key30 and pad
    // mask 0x1000 is XB4096. An axis is marked (-) only for a negative direction, which is why
    // direction 0 is named (+).
    const struct
    {
        BindingDesc d;
        const char* name;
        int32_t category;
    } rows[] = {
        {BindingDesc::Button(ButtonInput::Keyboard, 0x1E), "Keyboard/Key30", 1},
        {BindingDesc::Button(ButtonInput::Mouse, 2), "Mouse/MB2", 1},
        {BindingDesc::Button(ButtonInput::Joystick, 127), "Joystick/JB127", 3},
        {BindingDesc::Button(ButtonInput::Pad, 0x1000), "Xbox/XB4096", 2},
        {Axis(AxisInput::MouseX, 1.0f), "Mouse/MouseX(+)", 1},
        {Axis(AxisInput::MouseZ, -1.0f), "Mouse/MouseZ(-)", 1},
        {Axis(4, 1.0f), "Joystick/JoyPosX(+)", 3},
        {Axis(9, -1.0f), "Joystick/JoyPosRotZ(-)", 3},
        {Axis(10, 1.0f), "Joystick/JoyPosSlider(+)", 3},
        {Axis(16, 1.0f), "Joystick/JoyVelRotZ(+)", 3},
        {Axis(24, 1.0f), "Joystick/JoyAccSlider(+)", 3},
        {Axis(31, -1.0f), "Joystick/JoyForceSlider(-)", 3},
        {Axis(32, 1.0f), "Joystick/JoyPOVHatX(+)", 3},
        {Axis(33, -1.0f), "Joystick/JoyPOVHatY(-)", 3},
        {Axis(34, 0.0f), "Xbox/XboxLSX(+)", 2},
        {Axis(37, -1.0f), "Xbox/XboxRSY(-)", 2},
        {Axis(39, 1.0f), "Xbox/XboxRT(+)", 2},
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ(NameOf(r.d), Spelled(r.name));
        EXPECT_EQ(GetBindingCategory(r.d), r.category) << r.name;
        EXPECT_EQ(IsPadBinding(r.d), r.category >= 2) << r.name;
    }
}

TEST(BindingNames, ATranslatedInputIsNamedAsTheStandardOneItStandsFor)
{
    // The first half of a pair is the standard input and the second the device's own. The lookup
    // goes backwards, from the device's input to the standard one: joystick button 3 is shown as
    // JB0.
    VArray<BindingTranslation> pairs;
    pairs.Add({BindingDesc::Button(ButtonInput::Joystick, 0), BindingDesc::Button(ButtonInput::Joystick, 3)});
    pairs.Add({Axis(4, 1.0f), Axis(6, -1.0f)});
    EXPECT_EQ(GetTranslatedBindingName(BindingDesc::Button(ButtonInput::Joystick, 3), &pairs).key,
              HashedString::FromText("JB0"));
    // Axes match by input and sign, not by size: -0.5 finds the pair stored with -1 and takes the
    // plus name of its standard half. The plus side of axis 6 has no pair and keeps its own name,
    // as it does when no pair list is given.
    EXPECT_EQ(GetTranslatedBindingName(Axis(6, -0.5f), &pairs).key, HashedString::FromText("JoyPosX(+)"));
    EXPECT_EQ(GetTranslatedBindingName(Axis(6, 1.0f), &pairs).key, HashedString::FromText("JoyPosZ(+)"));
    EXPECT_EQ(GetTranslatedBindingName(Axis(6, 1.0f), nullptr).key, HashedString::FromText("JoyPosZ(+)"));
}

TEST(BindingDescriptors, DiffersComparesKindInputAndIndexOrSign)
{
    BindingDesc a = BindingDesc::Button(1, 30);
    BindingDesc b = a;
    // The time of last use is not part of a binding's identity. Nor is the input number of an
    // empty descriptor, so two descriptors of kind none are equal whatever else they hold.
    b.lastUsed = 9.0f;
    BindingDesc none1;
    BindingDesc none2;
    none2.input = 5;
    const struct
    {
        BindingDesc x;
        BindingDesc y;
        bool differs;
    } rows[] = {
        {a, b, false},
        {a, BindingDesc::Button(1, 31), true},
        {a, BindingDesc::Button(2, 30), true},
        {Axis(34, 1.0f), Axis(34, 0.5f), false},
        {Axis(34, 1.0f), Axis(34, -1.0f), true},
        {Axis(34, 1.0f), Axis(35, 1.0f), true},
        {Axis(1, 1.0f), BindingDesc::Button(2, 1), true},
        {none1, none2, false},
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ(BindingDesc::Differs(r.x, r.y), r.differs);
    }
    // Only the sign of the value survives: -12 becomes -1, while 0 stays 0 and so makes a binding
    // that cannot fire.
    const BindingDesc m = MakeAxisBinding(3, -12.0f);
    EXPECT_EQ(m.kind, BindingDesc::kAxis);
    EXPECT_EQ(m.input, 3);
    EXPECT_FLOAT_EQ(m.direction, -1.0f);
    EXPECT_FLOAT_EQ(MakeAxisBinding(3, 0.0f).direction, 0.0f);
}

TEST_F(HandlerTest, EvaluateBindingsSumsAndTheChangingInputClaimsTheDeviceMode)
{
    VInputHandler& h = Start({Controller(0x045E, 0x028E, true)}, {0});
    h.SelectController(0, nullptr);
    VArray<BindingDesc> list;
    list.Add(BindingDesc::Button(ButtonInput::Keyboard, 0x1E));
    list.Add(Axis(AxisInput::XboxLT, 1.0f));
    null.SetKey(0x1E, true);
    h.Update(0.01f, 1);
    bool active = false;
    // Starts true to show that EvaluateBindings clears the flag itself when no mouse input took
    // part.
    bool mouse = true;
    int32_t mode = 0;
    EXPECT_FLOAT_EQ(EvaluateBindings(list, active, mouse, mode, 3.0f), 1.0f);
    EXPECT_TRUE(active);
    EXPECT_FALSE(mouse);
    EXPECT_EQ(mode, VInputHandler::kModeKeyboardMouse);
    EXPECT_FLOAT_EQ(list[0].lastUsed, 3.0f);

    // Held, the key no longer claims; the trigger that moves does.
    platform::PadState p;
    p.leftTrigger = 152;
    null.SetPadState(0, p);
    h.Update(0.01f, 1);
    // The held key gives 1 and the trigger at 152 gives 0.5, so the values add up to 1.5 without a
    // cap at 1. Only the input that changed in this frame gets the new time; the key keeps 3.
    EXPECT_FLOAT_EQ(EvaluateBindings(list, active, mouse, mode, 4.0f), 1.5f);
    EXPECT_EQ(mode, VInputHandler::kModeXInputPad);
    EXPECT_FLOAT_EQ(list[0].lastUsed, 3.0f);
    EXPECT_FLOAT_EQ(list[1].lastUsed, 4.0f);
    // A value the code would not pick itself, so it shows whether mode was written. After another
    // Update with the same input nothing has changed, and the caller's value must stay.
    mode = 7;
    h.Update(0.01f, 2);
    EvaluateBindings(list, active, mouse, mode, 5.0f);
    EXPECT_EQ(mode, 7); // nothing changed

    null.ClearKeys();
    null.SetPadState(0, {});
    h.Update(0.01f, 2);
    EXPECT_FLOAT_EQ(EvaluateBindings(list, active, mouse, mode, 6.0f), 0.0f);
    EXPECT_FALSE(active);
}

TEST_F(HandlerTest, CaptureTakesMouseKeysAndPadInputsByTheirThresholds)
{
    VInputHandler& h = Start({Controller(0x045E, 0x028E, true)}, {0});
    BindingDesc out;
    // With frames of 1/60 second, 10 counts either way are too few to capture and 11 are enough.
    // The sign of the motion becomes the direction of the binding.
    const struct
    {
        int32_t mx;
        bool captured;
        float direction;
    } motions[] = {{10, false, 0.0f}, {-10, false, 0.0f}, {11, true, 1.0f}, {-11, true, -1.0f}};
    for (const auto& r : motions)
    {
        platform::MouseState m;
        m.x = r.mx;
        null.SetMouse(m);
        h.Update(1.0f / 60.0f, 1);
        EXPECT_EQ(CaptureNewBinding(out), r.captured) << r.mx;
        if (r.captured)
        {
            EXPECT_EQ(out.input, AxisInput::MouseX);
            EXPECT_FLOAT_EQ(out.direction, r.direction);
        }
    }
    null.SetKey(0x39, true);
    h.Update(0.01f, 1);
    ASSERT_TRUE(CaptureNewBinding(out));
    EXPECT_FALSE(BindingDesc::Differs(out, BindingDesc::Button(ButtonInput::Keyboard, 0x39)));
    // A second Update makes the held key part of the previous state too, so it no longer counts as
    // newly pressed.
    h.Update(0.01f, 1);
    EXPECT_FALSE(CaptureNewBinding(out)); // held: not new
    null.ClearKeys();

    h.SelectController(0, nullptr);
    // Each row gives the state before and after. A trigger is captured once it passes 64, so 64 to
    // 65 counts and 0 to 64 does not. A stick must go beyond 16384 either way. Stick Y changes its
    // sign: raw +16385 is up and becomes direction -1. In the last row two buttons go down
    // together and the capture takes the single bit 0x2000, not the combined mask. An empty
    // descriptor means that no capture is expected.
    const struct
    {
        platform::PadState before;
        platform::PadState now;
        BindingDesc expect;
    } pads[] = {
        {{0, 0, 64}, {0, 0, 65}, Axis(AxisInput::XboxLT, 1.0f)},
        {{0, 0, 0, 0}, {0, 0, 0, 64}, BindingDesc{}},
        {{0, 0, 0, 0}, {0, 0, 0, 200}, Axis(AxisInput::XboxRT, 1.0f)},
        {{}, {0, 0, 0, 0, 16384}, BindingDesc{}},
        {{}, {0, 0, 0, 0, -16385}, Axis(AxisInput::XboxLSX, -1.0f)},
        {{}, {0, 0, 0, 0, 0, 16385}, Axis(AxisInput::XboxLSY, -1.0f)},
        {{}, {0, 0, 0, 0, 0, 0, 0, -20000}, Axis(AxisInput::XboxRSY, 1.0f)},
        {{},
         {0, platform::PadButton::X | platform::PadButton::B},
         BindingDesc::Button(ButtonInput::Pad, 0x2000)},
    };
    for (size_t i = 0; i < std::size(pads); ++i)
    {
        // Two updates per row are needed: the first makes "before" the current state, the second
        // moves it to the previous one. This also clears away the input of the row before.
        null.SetPadState(0, pads[i].before);
        h.Update(0.01f, 2);
        null.SetPadState(0, pads[i].now);
        h.Update(0.01f, 2);
        BindingDesc got;
        const bool captured = CaptureNewBinding(got);
        EXPECT_EQ(captured, pads[i].expect.kind != BindingDesc::kNone) << i;
        if (captured)
        {
            EXPECT_FALSE(BindingDesc::Differs(got, pads[i].expect)) << i;
            EXPECT_FLOAT_EQ(got.lastUsed, 0.0f);
        }
    }
    // A pad hit replaces a key pressed in the same frame.
    null.SetPadState(0, {});
    h.Update(0.01f, 2);
    null.SetKey(0x1E, true);
    null.SetPadState(0, {0, 0, 255});
    h.Update(0.01f, 2);
    ASSERT_TRUE(CaptureNewBinding(out));
    EXPECT_EQ(out.input, AxisInput::XboxLT);
}

TEST_F(HandlerTest, CaptureOfAJoystickAxisTakesTheSignOfItsDeflectionFromRest)
{
    VInputHandler& h = Start({Controller(0x1234, 1, false)});
    h.SelectController(0, nullptr);
    platform::JoystickState js;
    js.axes[3] = -32768; // trigger at rest
    // The first Update brings the trigger's resting position in, LatchState takes it as the rest
    // state, and the second Update makes previous and current equal. Latching before any Update
    // would miss the -32768.
    null.SetJoystickState(js);
    h.Update(0.01f, 3);
    h.LatchState();
    h.Update(0.01f, 3);
    BindingDesc out;
    EXPECT_FALSE(CaptureNewBinding(out)); // resting at its end is no deflection

    js.axes[3] = -10000; // pulled: d = +22768, the value still negative
    null.SetJoystickState(js);
    h.Update(0.01f, 3);
    ASSERT_TRUE(CaptureNewBinding(out));
    EXPECT_EQ(out.input, 7);
    EXPECT_FLOAT_EQ(out.direction, 1.0f);
    // The captured binding fires for the same pull.
    bool active = false;
    bool mouse = false;
    // The distance of 22768 gives (22768 - 8192) / 22528, about 0.65. Had the capture used the
    // sign of the raw value, the direction would be -1 and this same pull would give 0.
    EXPECT_GT(EvaluateBinding(out, h.current, h.rest, active, mouse), 0.0f);

    // Sliders, the hat and buttons, in that order of preference.
    const struct
    {
        void (*set)(platform::JoystickState&);
        BindingDesc expect;
    } rows[] = {
        {[](platform::JoystickState& s) { s.forceSliders[0] = 16385; }, Axis(31, 1.0f)},
        {[](platform::JoystickState& s) { s.pov[0] = 9000; }, Axis(AxisInput::JoyPOVHatX, 1.0f)},
        {[](platform::JoystickState& s) { s.pov[0] = 0; }, Axis(AxisInput::JoyPOVHatY, -1.0f)},
        {[](platform::JoystickState& s) { s.buttons[100] = 0x80; },
         BindingDesc::Button(ButtonInput::Joystick, 100)},
        {[](platform::JoystickState& s) { s.velocityAxes[0] = -20000; }, Axis(11, -1.0f)},
    };
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        platform::JoystickState base;
        // The trigger stays at its latched rest in every row. Left at 0 it would be 32768 away
        // from rest and could be captured in place of the input under test.
        base.axes[3] = -32768;
        null.SetJoystickState(base);
        h.Update(0.01f, 3);
        // Only one input differs from the base state just fed in, so whatever is captured must
        // come from it.
        platform::JoystickState moved = base;
        rows[i].set(moved);
        null.SetJoystickState(moved);
        h.Update(0.01f, 3);
        BindingDesc got;
        ASSERT_TRUE(CaptureNewBinding(got)) << i;
        EXPECT_FALSE(BindingDesc::Differs(got, rows[i].expect)) << i << " got " << got.input;
    }
}
