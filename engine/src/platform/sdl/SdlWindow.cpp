// The SDL2 backend's window, the pump and the display queries.
#include "platform/sdl/SdlWindow.h"

#include "platform/WindowBackends.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlVideo.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>

namespace platform
{

namespace
{
// Wraps SDL windows and sorts SDL's event queue into one queue of engine events per window. This
// map, from SDL window id to object, joins the two sides: constructor and destructor keep it
// current, and PumpSdlWindowEvents uses it to route each event to HandleEvent, whose results
// PollEvent hands out. The position and size last asked for are remembered so that changes made by
// the user can be told apart and bracketed by SizeMoveBegin and SizeMoveEnd. The display queries
// need no window, as they hold the video subsystem for their own duration.
std::unordered_map<uint32_t, SdlWindow*>& LiveWindows()
{
    static std::unordered_map<uint32_t, SdlWindow*> windows;
    return windows;
}

// Device changes are left in SDL's queue for the input family; a watch sees
// them without taking them.
bool gWatchInstalled = false;
// Filled by DeviceWatch while SDL takes in events, emptied by the pump, which copies each entry to
// each live window.
std::deque<WindowEventKind> gDeviceEvents;

int DeviceWatch(void*, SDL_Event* event)
{
    switch (event->type)
    {
        case SDL_JOYDEVICEADDED:
            gDeviceEvents.push_back(WindowEventKind::DeviceArrived);
            break;
        case SDL_JOYDEVICEREMOVED:
            gDeviceEvents.push_back(WindowEventKind::DeviceRemoved);
            break;
        default:
            break;
    }
    return 0;
}

// Runs once per loaded object. The main program has an empty name and is skipped; the no-delete
// flag keeps the others mapped even after their last dlclose. Returning 0 continues the walk.
int PinOne(dl_phdr_info* info, size_t, void*)
{
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
    {
        // A no-load open only raises the flag; the handle is dropped on purpose.
        dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

bool AnyButtonHeld()
{
    // Asks for the desktop-wide state, so a button held on the window's frame or outside it counts
    // too.
    return Sdl().SDL_GetGlobalMouseState(nullptr, nullptr) != 0;
}

// Holds SDL's video subsystem for the length of a display query.
class VideoRef
{
public:
    // SDL counts these starts: with a window open a query only adds and drops a reference, without
    // one it starts video and shuts it down again.
    VideoRef() : mOk(sdl::StartVideo()) {}
    ~VideoRef()
    {
        if (mOk)
        {
            Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    bool Ok() const { return mOk; }

private:
    bool mOk;
};
} // namespace

// Called after creating a window and after fetching its surface, since either step can bring in
// further libraries.
void PinSystemLibraries()
{
    dl_iterate_phdr(PinOne, nullptr);
}

SdlWindow::SdlWindow(const WindowDesc& desc) : mGraphics(desc.graphics)
{
    if (!sdl::StartVideo())
    {
        std::fprintf(stderr, "SDL video could not start: %s\n", Sdl().SDL_GetError());
        return;
    }
    // Set before the window is created, so that the destructor releases video even when creation
    // fails.
    mVideoHeld = true;
    if (!gWatchInstalled)
    {
        Sdl().SDL_AddEventWatch(DeviceWatch, nullptr);
        gWatchInstalled = true;
    }
    Uint32 flags = desc.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (desc.graphics)
    {
        flags |= SDL_WINDOW_OPENGL;
    }
    if (!desc.bordered)
    {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    if (desc.resizable)
    {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (desc.toolWindow)
    {
        flags |= SDL_WINDOW_SKIP_TASKBAR;
    }
    int x = desc.centered ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : desc.x;
    int y = desc.centered ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : desc.y;
    mWindow = Sdl().SDL_CreateWindow(desc.title.c_str(), x, y, desc.width, desc.height, flags);
    if (mWindow == nullptr)
    {
        std::fprintf(stderr, "SDL window could not be created: %s\n", Sdl().SDL_GetError());
        return;
    }
    mAskedWidth = desc.width;
    mAskedHeight = desc.height;
    // Read back because a centred window has no asked coordinates, and the first Moved event for
    // this place must not pass for a drag.
    Sdl().SDL_GetWindowPosition(mWindow, &mAskedX, &mAskedY);
    mBordered = desc.bordered;
    LiveWindows()[Sdl().SDL_GetWindowID(mWindow)] = this;
    PinSystemLibraries();
}

SdlWindow::~SdlWindow()
{
    if (mWindow != nullptr)
    {
        // The id has to be read while the window exists. Events still queued for it then find no
        // entry and are dropped by the pump.
        LiveWindows().erase(Sdl().SDL_GetWindowID(mWindow));
        Sdl().SDL_DestroyWindow(mWindow);
    }
    if (mVideoHeld)
    {
        // The watch is shared by all windows, so only the last one removes it. Clearing the list
        // keeps old device changes from reaching a window opened later.
        if (LiveWindows().empty() && gWatchInstalled)
        {
            Sdl().SDL_DelEventWatch(DeviceWatch, nullptr);
            gWatchInstalled = false;
            gDeviceEvents.clear();
        }
        Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void SdlWindow::Show()
{
    Sdl().SDL_ShowWindow(mWindow);
}

void SdlWindow::Hide()
{
    Sdl().SDL_HideWindow(mWindow);
}

bool SdlWindow::IsVisible() const
{
    return (Sdl().SDL_GetWindowFlags(mWindow) & SDL_WINDOW_SHOWN) != 0;
}

void SdlWindow::Move(int x, int y)
{
    // Lets HandleEvent recognise the resulting Moved event as the program's own doing.
    mAskedX = x;
    mAskedY = y;
    Sdl().SDL_SetWindowPosition(mWindow, x, y);
}

void SdlWindow::Resize(int width, int height)
{
    mAskedWidth = width;
    mAskedHeight = height;
    Sdl().SDL_SetWindowSize(mWindow, width, height);
}

void SdlWindow::SetBordered(bool bordered)
{
    mBordered = bordered;
    Sdl().SDL_SetWindowBordered(mWindow, bordered ? SDL_TRUE : SDL_FALSE);
}

bool SdlWindow::IsBordered() const
{
    // Some drivers (offscreen) keep no frame state; the wish is what counts.
    return mBordered;
}

void SdlWindow::SetTitle(const std::string& title)
{
    Sdl().SDL_SetWindowTitle(mWindow, title.c_str());
}

void SdlWindow::Raise()
{
    Sdl().SDL_RaiseWindow(mWindow);
}

void SdlWindow::Minimize()
{
    Sdl().SDL_MinimizeWindow(mWindow);
}

void SdlWindow::Maximize()
{
    Sdl().SDL_MaximizeWindow(mWindow);
}

void SdlWindow::Restore()
{
    Sdl().SDL_RestoreWindow(mWindow);
}

WindowRect SdlWindow::GetClientRect() const
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    Sdl().SDL_GetWindowPosition(mWindow, &x, &y);
    Sdl().SDL_GetWindowSize(mWindow, &w, &h);
    // Right and bottom lie one past the last pixel: a 640 by 480 window at 100, 50 gives 100, 50,
    // 740, 530.
    return {x, y, x + w, y + h};
}

WindowRect SdlWindow::GetFrameRect() const
{
    WindowRect r = GetClientRect();
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    // Where the driver cannot tell the border sizes, the frame is taken to equal the client area.
    if (Sdl().SDL_GetWindowBordersSize(mWindow, &top, &left, &bottom, &right) == 0)
    {
        r.left -= left;
        r.top -= top;
        r.right += right;
        r.bottom += bottom;
    }
    return r;
}

bool SdlWindow::HasFocus() const
{
    // A test's keyboard focus stands for the window's, which headless drivers never give.
    return (Sdl().SDL_GetWindowFlags(mWindow) & SDL_WINDOW_INPUT_FOCUS) != 0 || HasVirtualKeyboardFocus();
}

bool SdlWindow::IsMinimized() const
{
    return (Sdl().SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED) != 0;
}

bool SdlWindow::IsMaximized() const
{
    return (Sdl().SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MAXIMIZED) != 0;
}

int SdlWindow::GetDisplayIndex() const
{
    // SDL answers a negative number on failure, which becomes the first display.
    return std::max(Sdl().SDL_GetWindowDisplayIndex(mWindow), 0);
}

bool SdlWindow::PollEvent(WindowEvent& out)
{
    if (mEvents.empty())
    {
        return false;
    }
    out = mEvents.front();
    mEvents.pop_front();
    return true;
}

void SdlWindow::RequestClose()
{
    // The same event the system sends for the close button.
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = Sdl().SDL_GetWindowID(mWindow);
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    // Nothing closes here. The next pump turns the event into CloseRequested, and the owner
    // decides.
    if (Sdl().SDL_PushEvent(&event) < 0)
    {
        std::fprintf(stderr, "SDL close request could not be queued: %s\n", Sdl().SDL_GetError());
    }
}

void SdlWindow::ShowCursor(bool shown)
{
    Sdl().SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

bool SdlWindow::IsCursorShown() const
{
    return Sdl().SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

void SdlWindow::ConfineCursor(bool confined)
{
    Sdl().SDL_SetWindowGrab(mWindow, confined ? SDL_TRUE : SDL_FALSE);
}

bool SdlWindow::IsCursorConfined() const
{
    return Sdl().SDL_GetWindowGrab(mWindow) == SDL_TRUE;
}

void SdlWindow::WarpCursor(int x, int y)
{
    Sdl().SDL_WarpMouseInWindow(mWindow, x, y);
}

void SdlWindow::GetCursorPosition(int& x, int& y) const
{
    // SDL's window-relative position is used only while the pointer is over this window. Otherwise
    // it is derived from the desktop position and may lie outside: 90, 40 with the client area at
    // 100, 50 gives -10, -10.
    if (Sdl().SDL_GetMouseFocus() == mWindow)
    {
        Sdl().SDL_GetMouseState(&x, &y);
        return;
    }
    int gx = 0;
    int gy = 0;
    Sdl().SDL_GetGlobalMouseState(&gx, &gy);
    WindowRect r = GetClientRect();
    x = gx - r.left;
    y = gy - r.top;
}

bool SdlWindow::ShowPixels(const uint8_t* pixels, int width, int height, int pitch, PixelLayout layout)
{
    int bpp = layout == PixelLayout::Bgr24 ? 3 : 4;
    // SDL does not allow a window surface together with OpenGL on one window. The pitch must cover
    // a full row, so 100 pixels of Bgr24 need at least 300 bytes.
    if (mGraphics || pixels == nullptr || width <= 0 || height <= 0 || pitch < width * bpp)
    {
        return false;
    }
    // A splash needs no accelerated renderer behind its surface.
    Sdl().SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Fetched anew on each call because a resize invalidates it. It belongs to the window and is
    // not freed here, unlike the source.
    SDL_Surface* target = Sdl().SDL_GetWindowSurface(mWindow);
    PinSystemLibraries();
    if (target == nullptr)
    {
        return false;
    }
    Uint32 format = layout == PixelLayout::Bgr24 ? SDL_PIXELFORMAT_BGR24 : SDL_PIXELFORMAT_BGRA32;
    // Borrows the caller's pixels without copying, so they must last until the blit is done. The
    // cast is sound because the blit only reads its source.
    SDL_Surface* source = Sdl().SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels), width, height,
                                                             bpp * 8, pitch, format);
    if (source == nullptr)
    {
        return false;
    }
    bool ok = Sdl().SDL_UpperBlit(source, nullptr, target, nullptr) == 0 && Sdl().SDL_UpdateWindowSurface(mWindow) == 0;
    Sdl().SDL_FreeSurface(source);
    return ok;
}

void SdlWindow::QueueSize(WindowEventKind kind)
{
    WindowEvent e;
    e.kind = kind;
    Sdl().SDL_GetWindowSize(mWindow, &e.width, &e.height);
    mEvents.push_back(e);
}

void SdlWindow::HandleEvent(const SDL_WindowEvent& event, uint64_t nowMs, bool buttonHeld)
{
    switch (event.event)
    {
        case SDL_WINDOWEVENT_MOVED:
        {
            // A place other than the one asked for counts as a change by the user. SizeMoveBegin
            // is queued ahead of Moved so that the receiver sees the bracket open first.
            if (event.data1 != mAskedX || event.data2 != mAskedY)
            {
                if (mTracker.OnUserChange(nowMs))
                {
                    QueueSize(WindowEventKind::SizeMoveBegin);
                }
            }
            WindowEvent e;
            e.kind = WindowEventKind::Moved;
            e.x = event.data1;
            e.y = event.data2;
            mEvents.push_back(e);
            break;
        }
        case SDL_WINDOWEVENT_RESIZED:
        {
            bool asked = event.data1 == mAskedWidth && event.data2 == mAskedHeight;
            // Maximizing or going full screen also yields a size nobody asked for, but it is no
            // drag and must not open a bracket.
            bool stateChange =
                (Sdl().SDL_GetWindowFlags(mWindow) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) != 0;
            if (!asked && !stateChange && mTracker.OnUserChange(nowMs))
            {
                QueueSize(WindowEventKind::SizeMoveBegin);
            }
            WindowEvent e;
            e.kind = WindowEventKind::Resized;
            e.width = event.data1;
            e.height = event.data2;
            mEvents.push_back(e);
            break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
            QueueSize(WindowEventKind::Minimized);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            QueueSize(WindowEventKind::Maximized);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            QueueSize(WindowEventKind::Restored);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        {
            WindowEvent e;
            e.kind = WindowEventKind::Activated;
            e.clicked = buttonHeld;
            mEvents.push_back(e);
            mEvents.push_back({WindowEventKind::FocusGained});
            break;
        }
        case SDL_WINDOWEVENT_FOCUS_LOST:
            mEvents.push_back({WindowEventKind::Deactivated});
            mEvents.push_back({WindowEventKind::FocusLost});
            break;
        case SDL_WINDOWEVENT_CLOSE:
            mEvents.push_back({WindowEventKind::CloseRequested});
            break;
        default:
            break;
    }
}

void SdlWindow::Update(uint64_t nowMs, bool buttonHeld)
{
    if (mTracker.Update(nowMs, buttonHeld))
    {
        QueueSize(WindowEventKind::SizeMoveEnd);
    }
}

std::unique_ptr<Window> CreateSdlWindow(const WindowDesc& desc)
{
    auto window = std::make_unique<SdlWindow>(desc);
    if (!window->IsValid())
    {
        return nullptr;
    }
    return window;
}

bool PumpSdlWindowEvents()
{
    // Without a window nothing is pumped, and SDL's queue is left as it is.
    if (LiveWindows().empty())
    {
        return true;
    }
    Sdl().SDL_PumpEvents();
    uint64_t now = Sdl().SDL_GetTicks64();
    bool held = AnyButtonHeld();
    bool running = true;
    SDL_Event events[32];
    std::vector<uint32_t> closed;
    for (;;)
    {
        // Takes only quit and window events and leaves the rest, such as keys and device changes,
        // to the input side. Two calls are needed because other event types lie between these two.
        // If the first yields 2, the second gets the remaining 30 slots; an error counts as none.
        int n = Sdl().SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_QUIT, SDL_QUIT);
        int m = Sdl().SDL_PeepEvents(events + std::max(n, 0), 32 - std::max(n, 0), SDL_GETEVENT, SDL_WINDOWEVENT,
                               SDL_WINDOWEVENT);
        int count = std::max(n, 0) + std::max(m, 0);
        if (count <= 0)
        {
            break;
        }
        for (int i = 0; i < count; ++i)
        {
            const SDL_Event& e = events[i];
            if (e.type == SDL_QUIT)
            {
                running = false;
                continue;
            }
            auto it = LiveWindows().find(e.window.windowID);
            if (it == LiveWindows().end())
            {
                continue;
            }
            if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            {
                // Closing the last window makes SDL send a quit as well. The ids kept here stop
                // the quit step below from queueing a second CloseRequested for the same window.
                closed.push_back(e.window.windowID);
            }
            // HandleEvent only queues, so the map does not change while the pump is using it.
            it->second->HandleEvent(e.window, now, held);
        }
    }
    if (!running)
    {
        for (auto& [id, window] : LiveWindows())
        {
            if (std::find(closed.begin(), closed.end(), id) == closed.end())
            {
                window->Queue({WindowEventKind::CloseRequested});
            }
        }
    }
    while (!gDeviceEvents.empty())
    {
        WindowEvent e;
        e.kind = gDeviceEvents.front();
        gDeviceEvents.pop_front();
        for (auto& [id, window] : LiveWindows())
        {
            window->Queue(e);
        }
    }
    // Comes after the events, so a SizeMoveEnd follows the moves and resizes taken in by the same
    // pump.
    for (auto& [id, window] : LiveWindows())
    {
        window->Update(now, held);
    }
    return running;
}

bool CheckSdlDisplay(std::string& problem)
{
    VideoRef video;
    if (!video.Ok())
    {
        // Without SDL itself the display is not the problem.
        const std::string& missing = SdlLibrary::LoadProblem();
        problem = missing.empty() ? sdl::NoDisplayText()
                                  : missing + ". To run without a window, set VOST_PLATFORM=null.";
        return false;
    }
    return true;
}

int GetSdlDisplayCount()
{
    VideoRef video;
    return video.Ok() ? std::max(Sdl().SDL_GetNumVideoDisplays(), 0) : 0;
}

bool GetSdlDisplayBounds(int display, WindowRect& out)
{
    VideoRef video;
    SDL_Rect r;
    if (!video.Ok() || Sdl().SDL_GetDisplayBounds(display, &r) != 0)
    {
        return false;
    }
    // Turns origin and size into corners: a 1280 by 1024 display at 1920, 0 gives 1920, 0, 3200,
    // 1024.
    out = {r.x, r.y, r.x + r.w, r.y + r.h};
    return true;
}

std::vector<DisplayMode> GetSdlDisplayModes(int display)
{
    VideoRef video;
    std::vector<DisplayMode> modes;
    if (!video.Ok())
    {
        return modes;
    }
    // Negative on failure, in which case the loop does not run and the list stays empty.
    int count = Sdl().SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i)
    {
        SDL_DisplayMode m;
        if (Sdl().SDL_GetDisplayMode(display, i, &m) == 0)
        {
            modes.push_back({m.w, m.h, static_cast<int>(SDL_BITSPERPIXEL(m.format)), m.refresh_rate});
        }
    }
    return modes;
}

int GetSdlDisplayRefreshRate(int display)
{
    VideoRef video;
    SDL_DisplayMode mode;
    if (!video.Ok() || Sdl().SDL_GetCurrentDisplayMode(display, &mode) != 0)
    {
        return 0;
    }
    // SDL also uses 0 for a rate it does not know, so 0 means unknown as well as failed.
    return mode.refresh_rate;
}

} // namespace platform
