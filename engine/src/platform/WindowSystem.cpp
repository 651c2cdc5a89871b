// Window family: picks the backend for every call.
#include "platform/Backend.h"
#include "platform/Signals.h"
#include "platform/WindowBackends.h"
#include "platform/null/NullFrameLimit.h"
#include "platform/null/NullWindow.h"

namespace platform
{

namespace
{
// Sends window and display calls to SDL or to the null backend, as UseSdl decides at run time; a
// build without SDL has the null backend alone. The pump differs from the rest: it drains the null
// queue on every call, and SDL's as well when that is in force. Quit requests from signals and
// frame limits are posted to the null queue before it is drained, so the same call reports them.
bool UseSdl()
{
#if defined(VOST_HAVE_SDL)
    return !IsNullBackend();
#else
    return false;
#endif
}
} // namespace

std::unique_ptr<Window> CreateWindow(const WindowDesc& desc)
{
#if defined(VOST_HAVE_SDL)
    if (UseSdl())
    {
        return CreateSdlWindow(desc);
    }
#endif
    return CreateNullWindow(desc);
}

bool HasDisplay(std::string& problem)
{
    problem.clear();
#if defined(VOST_HAVE_SDL)
    if (UseSdl())
    {
        return CheckSdlDisplay(problem);
    }
#endif
    return true;
}

bool PumpWindowEvents()
{
    // Outside requests end the run the way closing the window does.
    const bool signalled = QuitSignalReceived() || QuitAfterFramesReached();
    if (signalled || NullFrameLimitReached())
    {
        PostNullQuit();
    }
    if (NullCloseDue())
    {
        PostNullClose();
    }
    bool running = PumpNullWindowEvents();
#if defined(VOST_HAVE_SDL)
    if (UseSdl())
    {
        // The SDL pump stands left of && so that it runs even when the null pump has already said
        // stop.
        running = PumpSdlWindowEvents() && running;
    }
#endif
    // A signal or frame limit ends the run whatever the pumps answered.
    return running && !signalled;
}

bool IsQuitPending()
{
    return QuitSignalReceived() || QuitLimitDue();
}

int GetDisplayCount()
{
#if defined(VOST_HAVE_SDL)
    if (UseSdl())
    {
        return GetSdlDisplayCount();
    }
#endif
    return GetNullDisplayCount();
}

bool GetDisplayBounds(int display, WindowRect& out)
{
#if defined(VOST_HAVE_SDL)
    if (UseSdl())
    {
        return GetSdlDisplayBounds(display, out);
    }
#endif
    return GetNullDisplayBounds(display, out);
}

std::vector<DisplayMode> GetDisplayModes(int display)
{
#if defined(VOST_HAVE_SDL)
    if (UseSdl())
    {
        return GetSdlDisplayModes(display);
    }
#endif
    return GetNullDisplayModes(display);
}

int GetDisplayRefreshRate(int display)
{
#if defined(VOST_HAVE_SDL)
    if (UseSdl())
    {
        return GetSdlDisplayRefreshRate(display);
    }
#endif
    return GetNullDisplayRefreshRate(display);
}

} // namespace platform
