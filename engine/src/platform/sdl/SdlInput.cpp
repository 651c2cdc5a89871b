// The SDL2 backend's input devices.
#include "platform/sdl/SdlInput.h"

#include "platform/KeyCharacters.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform
{

namespace
{
// Turns SDL's keyboard, mouse, joysticks and game controllers into the engine's input states.
// BeginPoll drains the event queue first and gathers key presses, wheel turns and typed text;
// PollKeyboard and PollMouse then combine these with SDL's current state and use them up.
// Controllers have to be listed before use: ListControllers opens the pads into slots and records
// the ids that OpenJoystick looks up by index. Keyboard and mouse report nothing without focus,
// while joysticks and pads are read regardless of it.
constexpr Uint32 kInputSubsystems = SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;
// One wheel notch in the counts the engine's mouse state uses.
constexpr int32_t kWheelNotch = 120;

// Directions are hundredths of a degree clockwise from up, so right is 9000. Centred, or a
// combination that is no direction, gives kPovCentred.
uint32_t PovOfHat(Uint8 hat)
{
    switch (hat)
    {
        case SDL_HAT_UP:
            return 0;
        case SDL_HAT_RIGHTUP:
            return 4500;
        case SDL_HAT_RIGHT:
            return 9000;
        case SDL_HAT_RIGHTDOWN:
            return 13500;
        case SDL_HAT_DOWN:
            return 18000;
        case SDL_HAT_LEFTDOWN:
            return 22500;
        case SDL_HAT_LEFT:
            return 27000;
        case SDL_HAT_LEFTUP:
            return 31500;
        default:
            return kPovCentred;
    }
}

// Up is positive on a pad slot; SDL counts down as positive.
int16_t Upward(Sint16 v)
{
    // Negating -32768 gives 32768, one more than int16_t holds, so the sum is done in 32 bits and
    // capped at 32767.
    return static_cast<int16_t>(std::min<int32_t>(-static_cast<int32_t>(v), 32767));
}

uint8_t TriggerByte(Sint16 v)
{
    // Scales 0..32767 to 0..255, rounding down: 16384 gives 127 and 32767 gives 255. Negative
    // values count as released.
    return static_cast<uint8_t>(std::clamp<int32_t>(v, 0, 32767) * 255 / 32767);
}

struct PadButtonPair
{
    SDL_GameControllerButton button;
    uint16_t bit;
};

constexpr PadButtonPair kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DPadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DPadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DPadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DPadRight},
    {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadButton::LeftStick},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadButton::RightStick},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
    {SDL_CONTROLLER_BUTTON_GUIDE, PadButton::Guide},
    {SDL_CONTROLLER_BUTTON_A, PadButton::A},
    {SDL_CONTROLLER_BUTTON_B, PadButton::B},
    {SDL_CONTROLLER_BUTTON_X, PadButton::X},
    {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
};
} // namespace

// A failure is not fatal: mStarted stays false, ListControllers then returns an empty list, and
// keyboard and mouse do not depend on it.
SdlInput::SdlInput()
{
    if (Sdl().SDL_InitSubSystem(kInputSubsystems) != 0)
    {
        std::fprintf(stderr, "SDL joysticks could not start: %s\n", Sdl().SDL_GetError());
        return;
    }
    mStarted = true;
}

SdlInput::~SdlInput()
{
    // Open devices have to be closed before their subsystem is shut down.
    CloseAll();
    if (mStarted)
    {
        Sdl().SDL_QuitSubSystem(kInputSubsystems);
    }
}

bool SdlInput::InForeground() const
{
    return Sdl().SDL_GetKeyboardFocus() != nullptr || HasVirtualKeyboardFocus();
}

void SdlInput::BeginPoll()
{
    Sdl().SDL_PumpEvents();
    // SDL sends SDL_TEXTINPUT events only while text input is active, so it is switched on again
    // whenever something has stopped it.
    if (!Sdl().SDL_IsTextInputActive())
    {
        Sdl().SDL_StartTextInput();
    }
    // Typed text lasts for one poll, whereas mWheel and mPressed keep adding up until their poll
    // function takes them.
    mTyped.clear();
    // The window pump takes the quit and window events; everything else ends
    // here so the queue never fills. Device changes were already seen by the
    // window family's watch. Presses are kept, since a tap shorter than a
    // frame is gone from the key states by the time they are read.
    SDL_Event events[64];
    for (;;)
    {
        // The range starts at SDL_KEYDOWN, which leaves the lower-numbered quit and window events
        // in the queue. Batches of up to 64 are taken until none is left.
        const int n = Sdl().SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_KEYDOWN, SDL_USEREVENT - 1);
        if (n <= 0)
        {
            break;
        }
        for (int i = 0; i < n; ++i)
        {
            if (events[i].type == SDL_MOUSEWHEEL)
            {
                int32_t y = events[i].wheel.y;
                if (events[i].wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                {
                    y = -y;
                }
                // Turns add up between mouse polls: two notches up followed by one down leave 120.
                mWheel += y * kWheelNotch;
            }
            else if (events[i].type == SDL_KEYDOWN && events[i].key.repeat == 0)
            {
                if (const uint8_t code = KeyCodeOfScancode(events[i].key.keysym.scancode); code != 0)
                {
                    mPressed[code] = 0x80;
                }
            }
            else if (events[i].type == SDL_TEXTINPUT)
            {
                mTyped.append(events[i].text.text, strnlen(events[i].text.text, sizeof(events[i].text.text)));
            }
        }
    }
}

bool SdlInput::PollKeyboard(uint8_t (&keys)[kKeyCount])
{
    uint8_t pressed[kKeyCount];
    // Presses are taken and cleared before the focus test, so those made while the keyboard was
    // not held do not show up later.
    std::memcpy(pressed, mPressed, sizeof(pressed));
    std::memset(mPressed, 0, sizeof(mPressed));
    if (!mKeyboardHeld || !InForeground())
    {
        return false;
    }
    int count = 0;
    const Uint8* state = Sdl().SDL_GetKeyboardState(&count);
    // Starts from the gathered presses and adds the keys that are down now, so a short tap still
    // reads 0x80 for one poll.
    std::memcpy(keys, pressed, sizeof(keys));
    for (int sc = 0; sc < count && sc < SDL_NUM_SCANCODES; ++sc)
    {
        if (state[sc] != 0)
        {
            if (const uint8_t code = KeyCodeOfScancode(static_cast<SDL_Scancode>(sc)); code != 0)
            {
                keys[code] = 0x80;
            }
        }
    }
    return true;
}

bool SdlInput::PollMouse(MouseState& out)
{
    int x = 0;
    int y = 0;
    // Taken even when lost, so no motion piles up for the return.
    const Uint32 buttons = Sdl().SDL_GetRelativeMouseState(&x, &y);
    // The wheel is emptied even when the poll fails, for the same reason as the motion above.
    const int32_t wheel = mWheel;
    mWheel = 0;
    if (!mMouseHeld || !InForeground())
    {
        return false;
    }
    out = {};
    out.x = x;
    out.y = y;
    out.wheel = wheel;
    // Left, right, middle, then the side buttons.
    const int order[kMouseButtonCount] = {
        SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1, SDL_BUTTON_X2, 6, 7, 8};
    for (int i = 0; i < kMouseButtonCount; ++i)
    {
        // SDL numbers the middle button 2 and the right one 3, so order[] swaps them:
        // out.buttons[1] tests SDL_BUTTON(3), which is mask 4.
        out.buttons[i] = (buttons & SDL_BUTTON(order[i])) != 0 ? 0x80 : 0;
    }
    return true;
}

bool SdlInput::AcquireKeyboard()
{
    // The hold is recorded even when false is returned, so polling begins to work as soon as focus
    // arrives, without another call.
    mKeyboardHeld = true;
    return InForeground();
}

bool SdlInput::AcquireMouse()
{
    mMouseHeld = true;
    return InForeground();
}

// Stops the polls but closes nothing; an open joystick can be resumed with AcquireJoystick.
void SdlInput::Unacquire()
{
    mKeyboardHeld = false;
    mMouseHeld = false;
    mJoystickHeld = false;
}

void SdlInput::GetKeyCharacters(uint8_t (&out)[kKeyCount][4])
{
    const uint8_t(&us)[kKeyCount] = UsKeyCharacters();
    uint8_t base[kKeyCount] = {};
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
    {
        const uint8_t code = KeyCodeOfScancode(static_cast<SDL_Scancode>(sc));
        // Several scancodes can share one key code; the first that yields a character wins.
        if (code == 0 || base[code] != 0)
        {
            continue;
        }
        const SDL_Keycode key = Sdl().SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc));
        // Accepts printable ASCII and the four control characters Enter, Tab, Backspace and
        // Escape. A layout's other characters, such as 0xE4, leave the entry at 0.
        if (key > 0 && key < 0x7F && (key >= 0x20 || key == '\r' || key == '\t' || key == '\b' || key == 27))
        {
            base[code] = static_cast<uint8_t>(key);
        }
        else if (key & SDLK_SCANCODE_MASK)
        {
            // Keypad keys are the same on every layout.
            base[code] = us[code];
        }
    }
    FillKeyCharacters(base, out);
}

// Device indices shift as controllers come and go, while instance ids do not, so the index is
// looked up afresh; -1 means the device is gone.
int SdlInput::DeviceIndexOf(SDL_JoystickID id) const
{
    const int n = Sdl().SDL_NumJoysticks();
    for (int i = 0; i < n; ++i)
    {
        if (Sdl().SDL_JoystickGetDeviceInstanceID(i) == id)
        {
            return i;
        }
    }
    return -1;
}

std::vector<ControllerInfo> SdlInput::ListControllers()
{
    // Listing anew closes the open joystick and all pads, so callers have to open their joystick
    // again and must not rely on earlier slot numbers.
    CloseAll();
    std::vector<ControllerInfo> list;
    if (!mStarted)
    {
        return list;
    }
    Sdl().SDL_PumpEvents();
    const int n = Sdl().SDL_NumJoysticks();
    int32_t slot = 0;
    for (int i = 0; i < n; ++i)
    {
        ControllerInfo info;
        info.vendorId = Sdl().SDL_JoystickGetDeviceVendor(i);
        info.productId = Sdl().SDL_JoystickGetDeviceProduct(i);
        // Room for 32 hex digits and the terminator.
        char guid[33] = {};
        Sdl().SDL_JoystickGetGUIDString(Sdl().SDL_JoystickGetDeviceGUID(i), guid, sizeof(guid));
        info.guid = guid;
        const char* name = Sdl().SDL_JoystickNameForIndex(i);
        info.name = name != nullptr ? name : "";
        info.pad = Sdl().SDL_IsGameController(i) == SDL_TRUE;
        const char* product = info.pad ? Sdl().SDL_GameControllerNameForIndex(i) : nullptr;
        info.productName = product != nullptr ? product : info.name;
        // A slot is used up only by a pad that really opens, so slots stay gapless. Surplus pads
        // are still listed, but without a slot.
        if (info.pad && slot < kPadSlotCount)
        {
            if (SDL_GameController* pad = Sdl().SDL_GameControllerOpen(i))
            {
                mPads[slot] = pad;
                // Forgets the slot's previous device, so its old state and packet number do not
                // carry over.
                mLastPad[slot] = {};
                info.padSlot = slot++;
            }
        }
        // Grows in step with the returned list, so a position in that list is the index
        // OpenJoystick expects.
        mListed.push_back(Sdl().SDL_JoystickGetDeviceInstanceID(i));
        list.push_back(info);
    }
    return list;
}

int32_t SdlInput::GetPreferredController()
{
    // The system keeps no choice here; the first attached controller is it.
    return mListed.empty() ? -1 : 0;
}

bool SdlInput::OpenJoystick(int32_t index)
{
    CloseJoystick();
    if (index < 0 || index >= static_cast<int32_t>(mListed.size()))
    {
        return false;
    }
    // A controller unplugged since the listing is no longer found, and opening fails instead of
    // picking its neighbour.
    const int device = DeviceIndexOf(mListed[index]);
    if (device < 0)
    {
        return false;
    }
    mJoystick = Sdl().SDL_JoystickOpen(device);
    // Opening also acquires, so PollJoystick works without a call to AcquireJoystick.
    mJoystickHeld = true;
    return mJoystick != nullptr;
}

void SdlInput::CloseJoystick()
{
    if (mJoystick != nullptr)
    {
        Sdl().SDL_JoystickClose(mJoystick);
        mJoystick = nullptr;
    }
}

bool SdlInput::PollJoystick(JoystickState& out)
{
    if (mJoystick == nullptr || !mJoystickHeld || !Sdl().SDL_JoystickGetAttached(mJoystick))
    {
        return false;
    }
    // Reset first, so axes, hats and buttons the device lacks keep their default values. When the
    // poll fails, out is left untouched.
    out = {};
    const int axes = Sdl().SDL_JoystickNumAxes(mJoystick);
    for (int a = 0; a < axes && a < 8; ++a)
    {
        const int32_t v = Sdl().SDL_JoystickGetAxis(mJoystick, a);
        if (a < 6)
        {
            out.axes[a] = v;
        }
        else
        {
            // Axes 6 and 7 become sliders 0 and 1; further axes are ignored.
            out.sliders[a - 6] = v;
        }
    }
    const int hats = Sdl().SDL_JoystickNumHats(mJoystick);
    for (int h = 0; h < hats && h < kJoystickPovCount; ++h)
    {
        out.pov[h] = PovOfHat(Sdl().SDL_JoystickGetHat(mJoystick, h));
    }
    const int buttons = Sdl().SDL_JoystickNumButtons(mJoystick);
    for (int b = 0; b < buttons && b < kJoystickButtonCount; ++b)
    {
        out.buttons[b] = Sdl().SDL_JoystickGetButton(mJoystick, b) != 0 ? 0x80 : 0;
    }
    return true;
}

bool SdlInput::AcquireJoystick()
{
    mJoystickHeld = true;
    return mJoystick != nullptr && Sdl().SDL_JoystickGetAttached(mJoystick);
}

// The range test comes first, so any slot number may be passed in.
bool SdlInput::IsPadConnected(int32_t slot)
{
    return slot >= 0 && slot < kPadSlotCount && mPads[slot] != nullptr &&
           Sdl().SDL_GameControllerGetAttached(mPads[slot]) == SDL_TRUE;
}

bool SdlInput::PollPad(int32_t slot, PadState& out)
{
    if (!IsPadConnected(slot))
    {
        return false;
    }
    SDL_GameController* pad = mPads[slot];
    PadState s;
    for (const PadButtonPair& p : kPadButtons)
    {
        if (Sdl().SDL_GameControllerGetButton(pad, p.button) != 0)
        {
            s.buttons |= p.bit;
        }
    }
    s.leftTrigger = TriggerByte(Sdl().SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    s.rightTrigger = TriggerByte(Sdl().SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    s.leftX = Sdl().SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    s.leftY = Upward(Sdl().SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
    s.rightX = Sdl().SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX);
    s.rightY = Upward(Sdl().SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY));
    PadState& last = mLastPad[slot];
    // The packet number rises by one when something differs from the slot's last poll and
    // otherwise stays, so callers can detect a change by comparing it alone.
    s.packet = last.packet;
    if (s.buttons != last.buttons || s.leftTrigger != last.leftTrigger ||
        s.rightTrigger != last.rightTrigger || s.leftX != last.leftX || s.leftY != last.leftY ||
        s.rightX != last.rightX || s.rightY != last.rightY)
    {
        ++s.packet;
    }
    last = s;
    out = s;
    return true;
}

// The strengths go to SDL with a duration of 0xFFFF ms, about 65 seconds, so a longer rumble needs
// another call. Zero for both stops it.
bool SdlInput::SetPadRumble(int32_t slot, uint16_t low, uint16_t high)
{
    if (!IsPadConnected(slot))
    {
        return false;
    }
    // Held until the next call, as long as SDL lets one call last.
    return Sdl().SDL_GameControllerRumble(mPads[slot], low, high, 0xFFFF) == 0;
}

void SdlInput::CloseAll()
{
    CloseJoystick();
    // Taken by reference to the pointer, so that clearing it empties the slot itself and a later
    // CloseAll does not close the pad twice.
    for (SDL_GameController*& pad : mPads)
    {
        if (pad != nullptr)
        {
            Sdl().SDL_GameControllerClose(pad);
            pad = nullptr;
        }
    }
    // With no ids left, OpenJoystick refuses every index until ListControllers has run again.
    mListed.clear();
}

} // namespace platform
