// The SDL2 backend's window. Internal to the platform layer: the GL device
// reaches the SDL window through it.
#pragma once

#include "platform/Window.h"
#include "platform/WindowSizeMoveTracker.h"

#include "platform/sdl/SdlLibrary.h"

#include <deque>

namespace platform
{

// Keeps every library loaded so far in memory for the rest of the run. The
// system's GL and video libraries leak on purpose at exit; once unloaded their
// leaks can no longer be told apart from ours by the leak checker.
void PinSystemLibraries();

class SdlWindow : public Window
{
public:
    // Takes one reference of SDL's video subsystem; check IsValid.
    explicit SdlWindow(const WindowDesc& desc);
    ~SdlWindow() override;

    bool IsValid() const { return mWindow != nullptr; }
    SDL_Window* GetSdlWindow() const { return mWindow; }
    bool HasGraphics() const { return mGraphics; }

    void Show() override;
    void Hide() override;
    bool IsVisible() const override;
    void Move(int x, int y) override;
    void Resize(int width, int height) override;
    void SetBordered(bool bordered) override;
    bool IsBordered() const override;
    void SetTitle(const std::string& title) override;
    void Raise() override;
    void Minimize() override;
    void Maximize() override;
    void Restore() override;
    WindowRect GetClientRect() const override;
    WindowRect GetFrameRect() const override;
    bool HasFocus() const override;
    bool IsMinimized() const override;
    bool IsMaximized() const override;
    int GetDisplayIndex() const override;
    bool PollEvent(WindowEvent& out) override;
    void RequestClose() override;
    void ShowCursor(bool shown) override;
    bool IsCursorShown() const override;
    void ConfineCursor(bool confined) override;
    bool IsCursorConfined() const override;
    void WarpCursor(int x, int y) override;
    void GetCursorPosition(int& x, int& y) const override;
    bool ShowPixels(const uint8_t* pixels, int width, int height, int pitch, PixelLayout layout) override;

    // Called by the pump.
    void HandleEvent(const SDL_WindowEvent& event, uint64_t nowMs, bool buttonHeld);
    void Queue(const WindowEvent& event) { mEvents.push_back(event); }
    void Update(uint64_t nowMs, bool buttonHeld);

private:
    void QueueSize(WindowEventKind kind);

    SDL_Window* mWindow = nullptr;
    bool mGraphics = true;
    bool mVideoHeld = false;
    bool mBordered = true;
    // The size and position last asked for by the program, so that the
    // changes it causes itself are not taken for the user's.
    int mAskedWidth = -1;
    int mAskedHeight = -1;
    int mAskedX = INT32_MIN;
    int mAskedY = INT32_MIN;
    WindowSizeMoveTracker mTracker;
    std::deque<WindowEvent> mEvents;
};

} // namespace platform
