// Virtual game controllers through SDL's virtual joysticks.
#include "platform/Input.h"
#include "platform/InputVirtual.h"
#include "platform/sdl/SdlInput.h"

#include <cstring>
#include <map>

namespace platform
{

namespace
{
// Plays the part of input hardware: it attaches joysticks that exist only inside SDL, sets their
// controls and pushes key and text events, so that input arrives through SDL as it would from real
// devices. Callers hold an integer handle that leads to an entry in one static map, and an unknown
// handle makes a call return false. Rumble runs the other way: SDL calls back, the strengths are
// stored in the entry, and GetVirtualRumble reads them from there.
struct Virtual
{
    SDL_JoystickID id = -1;
    SDL_Joystick* joystick = nullptr; // held so its values can be set
    std::string name;
    uint16_t low = 0;
    uint16_t high = 0;
};

std::map<int32_t, Virtual>& Virtuals()
{
    static std::map<int32_t, Virtual> virtuals;
    return virtuals;
}

int32_t gNextHandle = 1;

// The user pointer carries the handle itself, not an address, so a call for an entry already
// erased finds nothing and fails instead of touching freed memory.
int Rumble(void* user, Uint16 low, Uint16 high)
{
    auto it = Virtuals().find(static_cast<int32_t>(reinterpret_cast<intptr_t>(user)));
    if (it == Virtuals().end())
    {
        return -1;
    }
    it->second.low = low;
    it->second.high = high;
    return 0;
}

Virtual* Find(int32_t handle)
{
    auto it = Virtuals().find(handle);
    return it == Virtuals().end() ? nullptr : &it->second;
}

Uint8 HatOfPov(uint32_t pov)
{
    if (pov == kPovCentred)
    {
        return SDL_HAT_CENTERED;
    }
    static const Uint8 hats[8] = {SDL_HAT_UP,   SDL_HAT_RIGHTUP,  SDL_HAT_RIGHT, SDL_HAT_RIGHTDOWN,
                                  SDL_HAT_DOWN, SDL_HAT_LEFTDOWN, SDL_HAT_LEFT,  SDL_HAT_LEFTUP};
    // Adding half a step rounds to the nearest of eight 45-degree directions. 9000 gives 11250 /
    // 4500 = 2, right; 34000 gives 36250 / 4500 = 8, which the modulo wraps to 0, up.
    return hats[((pov + 2250) / 4500) % 8];
}
} // namespace

int32_t AttachVirtualController(const VirtualControllerDesc& desc)
{
    // Starts the subsystems the devices live in.
    GetInputDevices();
    if (Sdl().SDL_WasInit(SDL_INIT_JOYSTICK) == 0)
    {
        return -1;
    }
    const int32_t handle = gNextHandle++;
    // Map entries do not move when others are added, so this reference and the name pointer passed
    // below stay good.
    Virtual& v = Virtuals()[handle];
    v.name = desc.name;
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = desc.pad ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_FLIGHT_STICK;
    d.naxes = static_cast<Uint16>(desc.axes);
    d.nbuttons = static_cast<Uint16>(desc.buttons);
    d.nhats = static_cast<Uint16>(desc.hats);
    d.vendor_id = desc.vendorId;
    d.product_id = desc.productId;
    d.name = v.name.c_str();
    d.userdata = reinterpret_cast<void*>(static_cast<intptr_t>(handle));
    d.Rumble = Rumble;
    const int index = Sdl().SDL_JoystickAttachVirtualEx(&d);
    if (index < 0)
    {
        Virtuals().erase(handle);
        return -1;
    }
    v.id = Sdl().SDL_JoystickGetDeviceInstanceID(index);
    v.joystick = Sdl().SDL_JoystickOpen(index);
    return handle;
}

bool DetachVirtualController(int32_t handle)
{
    Virtual* v = Find(handle);
    if (v == nullptr)
    {
        return false;
    }
    if (v->joystick != nullptr)
    {
        Sdl().SDL_JoystickClose(v->joystick);
    }
    int index = -1;
    // SDL's device indices shift as devices come and go, so the current one is looked up by the
    // instance id, which stays the same.
    for (int i = 0; i < Sdl().SDL_NumJoysticks(); ++i)
    {
        if (Sdl().SDL_JoystickGetDeviceInstanceID(i) == v->id)
        {
            index = i;
        }
    }
    // v dangles from here on, so its id must have been compared before this.
    Virtuals().erase(handle);
    return index >= 0 && Sdl().SDL_JoystickDetachVirtual(index) == 0;
}

bool SetVirtualAxis(int32_t handle, int32_t axis, int16_t value)
{
    Virtual* v = Find(handle);
    return v != nullptr && Sdl().SDL_JoystickSetVirtualAxis(v->joystick, axis, value) == 0;
}

bool SetVirtualButton(int32_t handle, int32_t button, bool down)
{
    Virtual* v = Find(handle);
    return v != nullptr && Sdl().SDL_JoystickSetVirtualButton(v->joystick, button, down ? 1 : 0) == 0;
}

bool SetVirtualHat(int32_t handle, int32_t hat, uint32_t hundredths)
{
    Virtual* v = Find(handle);
    return v != nullptr && Sdl().SDL_JoystickSetVirtualHat(v->joystick, hat, HatOfPov(hundredths)) == 0;
}

bool GetVirtualRumble(int32_t handle, uint16_t& low, uint16_t& high)
{
    Virtual* v = Find(handle);
    if (v == nullptr)
    {
        return false;
    }
    low = v->low;
    high = v->high;
    return true;
}

uint8_t KeyCodeOfUsbKey(int32_t usage)
{
    // SDL numbers its scan codes after the USB keyboard usages, so a cast is enough.
    return KeyCodeOfScancode(static_cast<SDL_Scancode>(usage));
}

namespace
{
bool gVirtualFocus = false;
} // namespace

bool HasVirtualKeyboardFocus()
{
    return gVirtualFocus;
}

bool SetVirtualKeyboardFocus(bool focused)
{
    gVirtualFocus = focused;
    // SDL drops the joystick events of a program without the focus. Its hint
    // is taken when set, so this holds however early an earlier user of the
    // real backend started the joysticks.
    Sdl().SDL_SetHintWithPriority(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, focused ? "1" : "0", SDL_HINT_OVERRIDE);
    return true;
}

bool PushVirtualKey(uint8_t keyCode, bool down)
{
    for (int sc = 1; sc < SDL_NUM_SCANCODES; ++sc)
    {
        if (KeyCodeOfScancode(static_cast<SDL_Scancode>(sc)) == keyCode)
        {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = static_cast<SDL_Scancode>(sc);
            e.key.keysym.sym = Sdl().SDL_GetKeyFromScancode(e.key.keysym.scancode);
            return Sdl().SDL_PushEvent(&e) == 1;
        }
    }
    return false;
}

bool PushVirtualText(const std::string& text)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // One byte must stay for the terminator, which the zeroed event already holds. With SDL's
    // 32-byte field, 31 bytes fit and 32 are refused.
    if (text.size() >= sizeof(e.text.text))
    {
        return false;
    }
    std::memcpy(e.text.text, text.data(), text.size());
    return Sdl().SDL_PushEvent(&e) == 1;
}

} // namespace platform
