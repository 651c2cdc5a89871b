// VWindow: the wrapper through which the engine makes its top-level windows
// (the game window, the splash) from a description record.
//
// A wrapper owns one platform window. Its procedure gets every event the
// window queues when DispatchEvents runs; the default procedure ignores them
// (this platform has no child controls whose notifications it could route).
// Main thread only.
#pragma once

#include "foundation/VString.h"
#include "platform/Window.h"

#include <cstdint>
#include <memory>
#include <string>

class VWindow;

// A window procedure: one event of the window.
using VWindowProc = void (*)(VWindow& window, const platform::WindowEvent& event);

// What to create. Zero (the defaults) where the caller has nothing to say.
struct VWindowDesc
{
    // Show commands.
    static constexpr int32_t kShowHide = 0;
    static constexpr int32_t kShowNormal = 1;

    // Style bits; a frame needs the whole caption, dragging needs the thick frame.
    static constexpr uint32_t kStylePopup = 0x80000000u;
    static constexpr uint32_t kStyleCaption = 0x00C00000u;
    static constexpr uint32_t kStyleSysMenu = 0x00080000u;
    static constexpr uint32_t kStyleThickFrame = 0x00040000u;
    static constexpr uint32_t kStyleMinimizeBox = 0x00020000u;
    static constexpr uint32_t kStyleMaximizeBox = 0x00010000u;
    static constexpr uint32_t kStyleOverlappedWindow = 0x00CF0000u;
    // The game window's framed and full-screen styles.
    static constexpr uint32_t kStyleGameWindowed =
        kStyleCaption | kStyleSysMenu | kStyleThickFrame | kStyleMinimizeBox;
    static constexpr uint32_t kStyleGameFullscreen = kStylePopup | kStyleSysMenu;
    // Extended style: no task-bar entry.
    static constexpr uint32_t kExStyleToolWindow = 0x00000080u;

    int32_t showCommand = kShowHide;
    int32_t x = 0; // client area, screen pixels
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    const char* className = nullptr;
    const char* title = nullptr; // the empty text when null
    uint32_t style = 0;          // kStyleOverlappedWindow when 0
    uint32_t exStyle = 0;
    VWindowProc procedure = nullptr; // VWindow::DefaultProc when null
    bool graphics = true;            // false: the window only shows pixels (ShowPixels)
};

class VWindow
{
public:
    VWindow() = default;
    virtual ~VWindow();
    VWindow(const VWindow&) = delete;
    VWindow& operator=(const VWindow&) = delete;

    // Fills the description's defaults (procedure, style, title).
    virtual void SetDefaults(VWindowDesc& desc);
    // Registers the description's class unless it is registered already.
    virtual void RegisterClass(const VWindowDesc& desc);
    // Client rectangle from the description; the window rectangle matches it
    // until the window exists and reports its frame.
    virtual void ComputeRect(const VWindowDesc& desc);
    // Creates the platform window; false (logged) when it cannot be made.
    virtual bool Create(const VWindowDesc& desc);
    // Shows the window unless the show command hides it.
    virtual void Show(const VWindowDesc& desc);
    virtual bool AllowsMenu() const { return true; }
    // Windows on this platform carry no menu bar.
    virtual bool HasMenuBar() const { return false; }

    // The procedure of windows that name none: ignores the event.
    static void DefaultProc(VWindow& window, const platform::WindowEvent& event);
    // True once a window of that class name was made in this run.
    static bool IsClassRegistered(const char* className);

    // Hands each queued event to the window's procedure.
    void DispatchEvents();
    // The window's title.
    VString GetText() const;

    platform::Window* GetWindow() const { return mWindow.get(); }
    // Gives the platform window to an owner of its own; the wrapper is empty afterwards.
    std::unique_ptr<platform::Window> Release() { return std::move(mWindow); }
    const platform::WindowRect& GetWindowRect() const { return mWindowRect; }
    const platform::WindowRect& GetClientRect() const { return mClientRect; }

private:
    platform::WindowRect mWindowRect;
    platform::WindowRect mClientRect;
    std::unique_ptr<platform::Window> mWindow;
    VWindowProc mProcedure = nullptr;
    std::string mTitle;
};

// Copies the description, then sets its defaults, registers its class,
// computes its rectangles, creates and shows the window. Null when the
// window cannot be created.
std::unique_ptr<VWindow> CreateEngineWindow(const VWindowDesc& desc);
