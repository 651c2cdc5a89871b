// SDL's video subsystem, started only onto a real display.
#include "platform/sdl/SdlVideo.h"

#include "platform/sdl/SdlLibrary.h"

#include <strings.h>

namespace platform::sdl
{

namespace
{
// Starts SDL's video and takes the start back when SDL settled on a driver without a screen that
// no hint had named.
bool IsHeadlessDriver(const char* driver)
{
    return driver != nullptr && (strcasecmp(driver, "offscreen") == 0 || strcasecmp(driver, "dummy") == 0 ||
                                 strcasecmp(driver, "evdev") == 0);
}

bool DriverAskedFor()
{
    // SDL_GetHint also reads the environment variable of the hint's name, so either way of asking
    // counts; an empty value does not.
    const char* wanted = Sdl().SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return wanted != nullptr && *wanted != 0;
}
} // namespace

bool StartVideo()
{
    if (Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        return false;
    }
    if (IsHeadlessDriver(Sdl().SDL_GetCurrentVideoDriver()) && !DriverAskedFor())
    {
        // Releases the reference just taken, since a caller told false releases nothing. The error
        // is set afterwards so that the shutdown cannot replace it.
        Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
        Sdl().SDL_SetError("no display could be opened");
        return false;
    }
    return true;
}

std::string NoDisplayText()
{
    return "There is no display to open a window on: DISPLAY and WAYLAND_DISPLAY name none that can be "
           "reached. To run without a window, set VOST_PLATFORM=null (the headless null platform) or "
           "SDL_VIDEODRIVER=offscreen (rendering off screen).";
}

} // namespace platform::sdl
