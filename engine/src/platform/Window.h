// Window family of the platform layer.
//
// A top-level window with a client area, the queue of engine window events,
// the displays with their bounds and modes, and the cursor. The real backend
// is SDL2; the null backend keeps a virtual window whose events tests push
// (see platform/null/NullWindow.h). All calls belong to the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform
{

// A rectangle in pixels; right and bottom are exclusive.
struct WindowRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const WindowRect&) const = default;
};

// One mode of a display.
struct DisplayMode
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int refreshRate = 0; // Hz, 0 when unknown
    bool operator==(const DisplayMode&) const = default;
};

enum class WindowEventKind
{
    Restored,    // size: the window shows normally at width x height (client)
    Minimized,   // size: minimised
    Maximized,   // size: maximised at width x height
    Resized,     // size changed without a state change
    Moved,       // the client area's top-left is now x, y
    Activated,   // the window became the active one; clicked: a mouse button was down
    Deactivated, // another window became active
    FocusGained, // keyboard focus arrived
    FocusLost,   // keyboard focus left
    CloseRequested,
    SizeMoveBegin, // the user started moving or resizing the window
    SizeMoveEnd,   // the user finished moving or resizing; width x height is the client size
    DeviceArrived, // an input device was plugged in
    DeviceRemoved, // an input device was removed
};

struct WindowEvent
{
    WindowEventKind kind = WindowEventKind::Resized;
    int width = 0; // client size for the size and size-move events
    int height = 0;
    int x = 0; // client position for Moved
    int y = 0;
    bool clicked = false; // Activated only
};

// What to create. Position and size are of the client area, in screen pixels.
struct WindowDesc
{
    std::string title;
    int x = 0;
    int y = 0;
    int width = 640;
    int height = 480;
    bool centered = false;   // ignore x, y and centre on the primary display
    bool bordered = true;    // a frame with a title bar; false: borderless popup
    bool resizable = true;   // the user may drag the frame
    bool visible = false;    // shown at once
    bool toolWindow = false; // no task-bar entry (the splash)
    bool graphics = true;    // will carry a graphics device; false for a window that only shows pixels
};

// Pixel layouts accepted by ShowPixels.
enum class PixelLayout
{
    Bgr24,  // 3 bytes per pixel: blue, green, red (a 24-bit BMP's order)
    Bgra32, // 4 bytes per pixel: blue, green, red, alpha
};

class Window
{
public:
    virtual ~Window() = default;

    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() const = 0;

    // Moves the client area's top-left to x, y (screen pixels).
    virtual void Move(int x, int y) = 0;
    // Sets the client size.
    virtual void Resize(int width, int height) = 0;
    virtual void SetBordered(bool bordered) = 0;
    virtual bool IsBordered() const = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // Brings the window to the front and asks for the focus.
    virtual void Raise() = 0;
    virtual void Minimize() = 0;
    virtual void Maximize() = 0;
    virtual void Restore() = 0;

    // Client area in screen coordinates.
    virtual WindowRect GetClientRect() const = 0;
    // Whole window including the frame, in screen coordinates.
    virtual WindowRect GetFrameRect() const = 0;
    virtual bool HasFocus() const = 0;
    virtual bool IsMinimized() const = 0;
    virtual bool IsMaximized() const = 0;
    // Index of the display that holds most of the window.
    virtual int GetDisplayIndex() const = 0;

    // Takes the next engine event of this window; false when none is queued.
    // The pump (PumpWindowEvents) fills the queues.
    virtual bool PollEvent(WindowEvent& out) = 0;

    // Asks the window to close as the user does with its close button: the
    // request goes through the system's queue, and the pump after this call
    // queues CloseRequested on this window only. Nothing closes by itself and
    // it is no quit (the pump still returns true); the owner reacts to the
    // event like to the user's.
    virtual void RequestClose() = 0;

    // Cursor. Positions are in client coordinates.
    virtual void ShowCursor(bool shown) = 0;
    virtual bool IsCursorShown() const = 0;
    // Keeps the cursor inside the client area while on.
    virtual void ConfineCursor(bool confined) = 0;
    virtual bool IsCursorConfined() const = 0;
    virtual void WarpCursor(int x, int y) = 0;
    virtual void GetCursorPosition(int& x, int& y) const = 0;

    // Draws an image of width x height pixels (rows top first, `pitch` bytes
    // apart) at the client area's top-left and shows it. For windows created
    // without graphics. False when the pixels cannot be shown.
    virtual bool ShowPixels(const uint8_t* pixels, int width, int height, int pitch, PixelLayout layout) = 0;
};

// Creates a window with the backend in force. Null on failure (logged to stderr).
std::unique_ptr<Window> CreateWindow(const WindowDesc& desc);

// Whether windows can be shown. False on the real backend when no display
// can be opened and SDL_VIDEODRIVER does not ask for a headless driver; the
// problem then says so and how to run headless.
bool HasDisplay(std::string& problem);

// Reads the system's pending messages into the queues of the live windows.
// Returns false once the system asked the program to quit (also queued as
// CloseRequested on every live window).
bool PumpWindowEvents();

// True when the next pump will report a quit that has already been asked
// for: a quit signal, or the end of a scripted or timed run's frames. A
// close the user has clicked is not seen until that pump reads it.
bool IsQuitPending();

int GetDisplayCount();
// Bounds of a display in screen pixels; false for an unknown index.
bool GetDisplayBounds(int display, WindowRect& out);
// Every mode of a display, as the system lists them (duplicates possible).
std::vector<DisplayMode> GetDisplayModes(int display);
// The refresh rate of the mode a display is in, in Hz; 0 when unknown.
int GetDisplayRefreshRate(int display);

} // namespace platform
