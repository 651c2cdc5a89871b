// The base game's window: its procedure and the reactions to activation,
// closing, sizing and device changes, and the resolution listeners.
#include "foundation/TempStringPool.h"
#include "foundation/VLog.h"
#include "input/VInputHandler.h"
#include "platform/Window.h"
#include "renderer/VRenderer.h"
#include "shell/SplashWindow.h"
#include "shell/VBaseGame.h"
#include "shell/VListener.h"
#include "shell/VWindow.h"

namespace
{
// Set while a maximise or restore applies its size, so a size event that the
// application itself causes does not reset the renderer a second time.
bool gApplyingSize = false;

// The format needs two integer placeholders, width first and height second. ShouldLog is asked
// before formatting, so no temporary string is made while logging is off.
void LogSize(const char* format, const platform::WindowEvent& event)
{
    if (VLog::ShouldLog())
    {
        VLog::Log(FormatTemp(format, event.width, event.height));
    }
}
} // namespace

// A null argument sets mWindow to null. setupWindow relies on this to notice that
// CreateEngineWindow gave no window.
void VBaseGame::SetGameWindow(std::unique_ptr<VWindow> window)
{
    mWindow = window != nullptr ? window->Release() : nullptr;
}

// Fills a window description, creates the window from it and then fits, centres and clips. A
// window that is already set ends the method early, so it is neither resized nor centred here.
void VBaseGame::setupWindow()
{
    VLog::Log("VBaseGame::setupWindow");
    if (VLog::ShouldLog())
    {
        if (VLog* log = VLog::GetInstance())
        {
            log->Write("Window creation");
        }
    }
    if (mWindow != nullptr)
    {
        // A window given before start-up (a test, a tool) is kept.
        return;
    }
    VWindowDesc desc;
    desc.showCommand = VWindowDesc::kShowHide; // postinit shows it
    desc.className = "Default VOST Window Class";
    desc.title = GetWindowTitle();
    desc.procedure = &VBaseGame::WindowProcedure;
    // Fullscreen covers the monitor rectangle: left 1920 and right 3840 give x 1920 and width
    // 1920, which puts the window on that monitor rather than at the desktop origin. The windowed
    // branch sets no position, because CenterWindow places the window afterwards.
    if (IsFullscreen(false))
    {
        desc.style = VWindowDesc::kStyleGameFullscreen;
        desc.x = mMonitorLeft;
        desc.y = mMonitorTop;
        desc.width = mMonitorRight - mMonitorLeft;
        desc.height = mMonitorBottom - mMonitorTop;
    }
    else
    {
        desc.style = VWindowDesc::kStyleGameWindowed;
        desc.width = mChosenWidth;
        desc.height = mChosenHeight;
    }
    // Checked after both branches, so it covers an empty monitor rectangle as well as an unset
    // chosen size. One bad side replaces both: 800x0 becomes 640x480, not 800x480.
    if (desc.width < 1 || desc.height < 1)
    {
        desc.width = 640;
        desc.height = 480;
    }
    SetGameWindow(CreateEngineWindow(desc));
    if (mWindow == nullptr)
    {
        return;
    }
    // The size is settled before centring, since a position worked out from the old size would be
    // off centre.
    AdjustWindowSize();
    CenterWindow();
    ClipCursorToClient(false);
}

void VBaseGame::WindowProcedure(VWindow&, const platform::WindowEvent& event)
{
    if (VBaseGame* game = GetInstance())
    {
        game->WndProc(event);
    }
}

// Drains the splash window's events and then the game window's. Returns true to keep running and
// false when a quit was requested, by an event handled here or earlier.
bool VBaseGame::DispatchWindowEvents()
{
    if (VWindow* splash = GetSplashWindow())
    {
        splash->DispatchEvents();
    }
    if (mWindow != nullptr)
    {
        platform::WindowEvent event;
        // The pointer is tested again before each poll, because handling an event may run code
        // that clears mWindow.
        while (mWindow != nullptr && mWindow->PollEvent(event))
        {
            WndProc(event);
        }
    }
    // The request is taken like the system's quit message: once.
    const bool quit = mQuitRequested;
    // Clearing the flag makes one request give one false result: after a close event this call
    // returns false, and the next returns true unless RequestQuit has run again.
    mQuitRequested = false;
    return !quit;
}

void VBaseGame::WndProc(const platform::WindowEvent& event)
{
    using Kind = platform::WindowEventKind;
    // Shared by the maximise and restore cases. ApplyResolution can itself cause a size event that
    // comes back into WndProc before it returns; the flag makes that nested call log and leave.
    auto applySize = [this, &event]()
    {
        if (gApplyingSize)
        {
            VLog::Log("Suppressing reentrant renderer reset.");
            return;
        }
        gApplyingSize = true;
        ApplyResolution(event.width, event.height);
        gApplyingSize = false;
    };

    switch (event.kind)
    {
        case Kind::Restored:
        case Kind::Resized:
            LogSize("This window was resized. Client area is %dx%d.", event);
            // Only a size event that ends the maximised state applies a resolution here. The
            // events of an ordinary border drag are just logged, and SizeMoveEnd applies the final
            // size once.
            if (mMaximised)
            {
                mMaximised = false;
                applySize();
            }
            break;
        case Kind::Minimized:
            LogSize("This window was minimized. Client area is %dx%d.", event);
            break;
        case Kind::Maximized:
            // Remembered so that the next Restored or Resized event knows it has to apply its
            // size.
            mMaximised = true;
            LogSize("This window was maximized. Client area is %dx%d.", event);
            applySize();
            break;
        case Kind::Moved:
            break;
        case Kind::Activated:
            VLog::Log(event.clicked ? "WM_ACTIVATE / WA_CLICKACTIVE" : "WM_ACTIVATE / WA_ACTIVE");
            OnActivate(event.clicked);
            break;
        case Kind::Deactivated:
            VLog::Log("WM_ACTIVATE / WA_INACTIVE");
            OnDeactivate();
            break;
        case Kind::FocusGained:
            VLog::Log("WM_ACTIVATEAPP: Activated");
            break;
        case Kind::FocusLost:
            if (!VCoreApp::IsExiting())
            {
                VLog::Log("WM_ACTIVATEAPP: Deactivated");
            }
            break;
        case Kind::CloseRequested:
            RequestQuit();
            break;
        case Kind::DeviceArrived:
        case Kind::DeviceRemoved:
            // Restart input so that added or removed pads are found.
            ShutdownInput();
            InitInput();
            break;
        case Kind::SizeMoveBegin:
            // A confined cursor would limit how far the user can drag the window or its border, so
            // it is freed first.
            if (mWindow != nullptr)
            {
                mWindow->ConfineCursor(false);
            }
            mSizing = true;
            LogSize("This window position has begun being sized or moved. Client area is %dx%d.", event);
            break;
        case Kind::SizeMoveEnd:
            mSizing = false;
            LogSize("This window position has finished being sized or moved. Client area is %dx%d.", event);
            // A plain move ends with the size unchanged and skips the resolution change. Dragging
            // a 1280x720 window to 1300x720 differs in width and applies the new size.
            if (event.width != mGameWidth || event.height != mGameHeight)
            {
                ApplyResolution(event.width, event.height);
            }
            ClipCursorToClient(false);
            break;
    }
}

// Asks the input handler for a new XInput scan, then clips the cursor unless the activating click
// landed on the window's frame.
void VBaseGame::OnActivate(bool clicked)
{
    VRenderer* renderer = VRenderer::GetExisting();
    if (renderer != nullptr && renderer->initialised)
    {
        VLog::Log("(D3DHasBeenInitialized)");
    }
    if (VInputHandler* input = VInputHandler::GetInstance())
    {
        input->rescanXInput = true;
    }
    if (clicked && mWindow != nullptr)
    {
        // A click on the frame or the title bar activates without clipping,
        // so the user can still drag the window.
        const platform::WindowRect client = mWindow->GetClientRect();
        const platform::WindowRect frame = mWindow->GetFrameRect();
        int32_t x = 0;
        int32_t y = 0;
        mWindow->GetCursorPosition(x, y);
        // Adding the client origin brings the cursor into the same space as the two rectangles.
        // With client.top 130 and frame.top 100, a cursor y of -10 becomes 120: inside the frame
        // but above the client area, so a title bar click returns without clipping.
        x += client.left;
        y += client.top;
        if (frame.Contains(x, y) && !client.Contains(x, y))
        {
            return;
        }
    }
    ClipCursorToClient(true);
}

// Frees the cursor so that it can leave the window while another one is active.
void VBaseGame::OnDeactivate()
{
    if (mWindow != nullptr)
    {
        mWindow->ConfineCursor(false);
    }
}

// Only raises the flag; DispatchWindowEvents reads it after its event loop, so events already
// waiting are still handled.
void VBaseGame::RequestQuit()
{
    mQuitRequested = true;
}

void VBaseGame::AddResolutionListener(VListener* listener)
{
    if (listener != nullptr)
    {
        mResolutionListeners.AddUnique(listener);
    }
}

void VBaseGame::RemoveResolutionListener(VListener* listener)
{
    for (uint32_t i = 0; i < mResolutionListeners.count; ++i)
    {
        // AddUnique keeps a listener from being listed twice, so the search can stop at the first
        // match. Returning at once also means the loop never goes on over an array whose elements
        // have shifted. An unknown listener changes nothing.
        if (mResolutionListeners[i] == listener)
        {
            mResolutionListeners.RemoveAt(i);
            return;
        }
    }
}
