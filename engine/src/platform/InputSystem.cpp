// Input family: picks the backend.
#include "platform/Backend.h"
#include "platform/Input.h"
#include "platform/InputVirtual.h"
#include "platform/null/NullInput.h"

#if defined(VOST_HAVE_SDL)
#include "platform/sdl/SdlInput.h"
#endif

#include <memory>

namespace platform
{

InputDevices& GetInputDevices()
{
#if defined(VOST_HAVE_SDL)
    if (!IsNullBackend())
    {
        // Lives for the rest of the run: quitting SDL's joysticks would drop
        // every device the system knows of.
        static SdlInput* sdl = new SdlInput();
        return *sdl;
    }
#endif
    return NullInput::Get();
}

#if !defined(VOST_HAVE_SDL)
int32_t AttachVirtualController(const VirtualControllerDesc&)
{
    return -1;
}
bool DetachVirtualController(int32_t)
{
    return false;
}
bool SetVirtualAxis(int32_t, int32_t, int16_t)
{
    return false;
}
bool SetVirtualButton(int32_t, int32_t, bool)
{
    return false;
}
bool SetVirtualHat(int32_t, int32_t, uint32_t)
{
    return false;
}
bool GetVirtualRumble(int32_t, uint16_t&, uint16_t&)
{
    return false;
}
bool SetVirtualKeyboardFocus(bool)
{
    return false;
}
bool PushVirtualKey(uint8_t, bool)
{
    return false;
}
bool PushVirtualText(const std::string&)
{
    return false;
}
uint8_t KeyCodeOfUsbKey(int32_t)
{
    return 0;
}
#endif

} // namespace platform
