// The null backend's window: a virtual window for tests.
#include "platform/null/NullWindow.h"

#include "platform/WindowBackends.h"

#include <algorithm>
#include <cstring>

namespace platform
{

namespace
{
// Keeps a window entirely in memory: calls and simulated user input change plain fields, and what
// the engine should hear about goes into a per-window queue that PollEvent empties from the front.
// A window enters a shared list of raw pointers when constructed and leaves it when destroyed.
// PumpNullWindowEvents walks that list to hand out posted closes, end size-move stretches and
// report a quit. The display list and the two posted flags are shared by the windows as well, and
// nothing here takes a lock.
std::vector<NullWindow*>& LiveWindows()
{
    static std::vector<NullWindow*> windows;
    return windows;
}

std::vector<NullDisplay> DefaultDisplays()
{
    NullDisplay d;
    d.bounds = {0, 0, 1920, 1080};
    d.modes = {{640, 480, 32, 60},  {800, 600, 32, 60},   {1280, 720, 32, 60},
               {1280, 960, 32, 60}, {1920, 1080, 32, 60}, {1920, 1080, 32, 144}};
    return {d};
}

std::vector<NullDisplay>& Displays()
{
    static std::vector<NullDisplay> displays = DefaultDisplays();
    return displays;
}

bool gQuitPosted = false;
bool gClosePosted = false;
} // namespace

NullWindow::NullWindow(const WindowDesc& desc)
    : mTitle(desc.title), mVisible(desc.visible), mBordered(desc.bordered), mResizable(desc.resizable),
      mToolWindow(desc.toolWindow)
{
    int x = desc.x;
    int y = desc.y;
    // With the default 1920x1080 display, a centered 1280x720 window starts at x = (1920 - 1280) /
    // 2 = 320 and y = 180. With no displays, the requested position stands.
    if (desc.centered && !Displays().empty())
    {
        const WindowRect& b = Displays()[0].bounds;
        x = b.left + (b.Width() - desc.width) / 2;
        y = b.top + (b.Height() - desc.height) / 2;
    }
    mClient = {x, y, x + desc.width, y + desc.height};
    mRestored = mClient;
    LiveWindows().push_back(this);
}

NullWindow::~NullWindow()
{
    auto& live = LiveWindows();
    // Must happen before the object is gone, because the pump calls through these raw pointers.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void NullWindow::Show()
{
    mVisible = true;
}

void NullWindow::Hide()
{
    mVisible = false;
}

void NullWindow::Move(int x, int y)
{
    mClient = {x, y, x + mClient.Width(), y + mClient.Height()};
}

void NullWindow::Resize(int width, int height)
{
    // A negative size becomes 0, so the rectangle never turns inside out. No event is queued here;
    // SimulateUserResize adds its own.
    mClient.right = mClient.left + std::max(width, 0);
    mClient.bottom = mClient.top + std::max(height, 0);
}

void NullWindow::Raise()
{
    mVisible = true;
    if (!mFocus)
    {
        SimulateFocus(true);
    }
}

void NullWindow::QueueSize(WindowEventKind kind)
{
    // The size is read from mClient at this moment, so callers set the new rectangle before
    // queueing.
    WindowEvent e;
    e.kind = kind;
    e.width = mClient.Width();
    e.height = mClient.Height();
    mEvents.push_back(e);
}

void NullWindow::Minimize()
{
    if (mMinimized)
    {
        return;
    }
    mMinimized = true;
    QueueSize(WindowEventKind::Minimized);
}

void NullWindow::Maximize()
{
    if (mMaximized || Displays().empty())
    {
        return;
    }
    // Saved before the display bounds overwrite it. The mMaximized test above keeps a second call
    // from saving those bounds as the size to return to.
    mRestored = mClient;
    mMaximized = true;
    mMinimized = false;
    mClient = Displays()[0].bounds;
    QueueSize(WindowEventKind::Maximized);
}

void NullWindow::Restore()
{
    if (!mMaximized && !mMinimized)
    {
        return;
    }
    // A window that was only minimized still has its rectangle, and mRestored may be older than
    // its last move. One that was maximized and then minimized returns straight to its normal
    // size.
    if (mMaximized)
    {
        mClient = mRestored;
    }
    mMaximized = false;
    mMinimized = false;
    QueueSize(WindowEventKind::Restored);
}

WindowRect NullWindow::GetFrameRect() const
{
    if (!mBordered)
    {
        return mClient;
    }
    // A client area of 100,100 to 740,580 reports a frame of 96,72 to 744,584.
    return {mClient.left - kBorder, mClient.top - kTitleBar - kBorder, mClient.right + kBorder,
            mClient.bottom + kBorder};
}

bool NullWindow::PollEvent(WindowEvent& out)
{
    if (mEvents.empty())
    {
        return false;
    }
    out = mEvents.front();
    mEvents.pop_front();
    return true;
}

void NullWindow::WarpCursor(int x, int y)
{
    mCursorX = x;
    mCursorY = y;
}

void NullWindow::GetCursorPosition(int& x, int& y) const
{
    x = mCursorX;
    y = mCursorY;
}

bool NullWindow::ShowPixels(const uint8_t* pixels, int width, int height, int pitch, PixelLayout layout)
{
    int bpp = layout == PixelLayout::Bgr24 ? 3 : 4;
    // The pitch may exceed the row for padding: three Bgr24 pixels need 9 bytes, so a pitch of 12
    // passes and 8 fails. A refused call leaves the previous image in place.
    if (pixels == nullptr || width <= 0 || height <= 0 || pitch < width * bpp)
    {
        return false;
    }
    mShownPixels.assign(static_cast<size_t>(width) * height * 4, 0);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* src = pixels + static_cast<size_t>(y) * pitch;
        uint8_t* dst = mShownPixels.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x)
        {
            dst[x * 4 + 0] = src[x * bpp + 0];
            dst[x * 4 + 1] = src[x * bpp + 1];
            dst[x * 4 + 2] = src[x * bpp + 2];
            dst[x * 4 + 3] = bpp == 4 ? src[x * bpp + 3] : 255;
        }
    }
    mShownWidth = width;
    mShownHeight = height;
    return true;
}

void NullWindow::SimulateUserResize(int width, int height)
{
    // Asked before Resize, so SizeMoveBegin carries the old size and Resized the new one.
    if (mTracker.OnUserChange(mNowMs))
    {
        QueueSize(WindowEventKind::SizeMoveBegin);
    }
    Resize(width, height);
    QueueSize(WindowEventKind::Resized);
}

void NullWindow::SimulateUserMove(int x, int y)
{
    if (mTracker.OnUserChange(mNowMs))
    {
        QueueSize(WindowEventKind::SizeMoveBegin);
    }
    Move(x, y);
    WindowEvent e;
    e.kind = WindowEventKind::Moved;
    e.x = x;
    e.y = y;
    mEvents.push_back(e);
}

void NullWindow::SimulateFocus(bool focused, bool clicked)
{
    if (focused == mFocus)
    {
        return;
    }
    mFocus = focused;
    WindowEvent e;
    e.kind = focused ? WindowEventKind::Activated : WindowEventKind::Deactivated;
    e.clicked = focused && clicked;
    mEvents.push_back(e);
    // Reset so that the clicked flag stays with the activation event and does not leak into the
    // focus event.
    e = {};
    e.kind = focused ? WindowEventKind::FocusGained : WindowEventKind::FocusLost;
    mEvents.push_back(e);
}

void NullWindow::SimulateCursor(int x, int y)
{
    if (mCursorConfined)
    {
        // A 640 wide client allows 0 to 639. The inner max keeps the upper bound at 0 for an empty
        // client, since std::clamp needs low not above high.
        x = std::clamp(x, 0, std::max(mClient.Width() - 1, 0));
        y = std::clamp(y, 0, std::max(mClient.Height() - 1, 0));
    }
    mCursorX = x;
    mCursorY = y;
}

void NullWindow::Pump()
{
    if (mClosePending)
    {
        mClosePending = false;
        SimulateClose();
    }
    if (mTracker.Update(mNowMs, mButtonHeld))
    {
        QueueSize(WindowEventKind::SizeMoveEnd);
    }
}

void SetNullDisplays(const std::vector<NullDisplay>& displays)
{
    Displays() = displays;
}

const std::vector<NullDisplay>& GetNullDisplays()
{
    return Displays();
}

void PostNullQuit()
{
    gQuitPosted = true;
}

void PostNullClose()
{
    gClosePosted = true;
}

std::unique_ptr<Window> CreateNullWindow(const WindowDesc& desc)
{
    return std::make_unique<NullWindow>(desc);
}

bool PumpNullWindowEvents()
{
    // Done before the windows are pumped, so a posted close becomes a CloseRequested event within
    // this same call.
    if (gClosePosted)
    {
        gClosePosted = false;
        for (NullWindow* w : LiveWindows())
        {
            if (!w->IsToolWindow())
            {
                w->RequestClose();
            }
        }
    }
    for (NullWindow* w : LiveWindows())
    {
        w->Pump();
    }
    if (!gQuitPosted)
    {
        return true;
    }
    // Cleared so that one post makes just one pump return false. Unlike a posted close, a quit
    // reaches tool windows too.
    gQuitPosted = false;
    for (NullWindow* w : LiveWindows())
    {
        w->SimulateClose();
    }
    return false;
}

int GetNullDisplayCount()
{
    return static_cast<int>(Displays().size());
}

bool GetNullDisplayBounds(int display, WindowRect& out)
{
    if (display < 0 || display >= GetNullDisplayCount())
    {
        return false;
    }
    out = Displays()[display].bounds;
    return true;
}

std::vector<DisplayMode> GetNullDisplayModes(int display)
{
    if (display < 0 || display >= GetNullDisplayCount())
    {
        return {};
    }
    return Displays()[display].modes;
}

int GetNullDisplayRefreshRate(int display)
{
    if (display < 0 || display >= GetNullDisplayCount())
    {
        return 0;
    }
    // The first mode of the display's own size is the one in use.
    const NullDisplay& d = Displays()[display];
    for (const DisplayMode& mode : d.modes)
    {
        // The default display lists 1920x1080 at 60 before 144, so it reports 60. A display with
        // no mode of its own size reports 0.
        if (mode.width == d.bounds.right - d.bounds.left && mode.height == d.bounds.bottom - d.bounds.top)
        {
            return mode.refreshRate;
        }
    }
    return 0;
}

} // namespace platform
