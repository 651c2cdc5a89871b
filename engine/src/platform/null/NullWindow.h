// The null backend's window: a virtual window for tests.
//
// It keeps every state the interface reports, so tests read back what the
// engine did to it, and lets tests push engine events or simulate what the
// user does (drag the frame, click, plug in a pad). Time is virtual: the
// size-move stretch ends after AdvanceTime has passed its quiet period.
#pragma once

#include "platform/Window.h"
#include "platform/WindowSizeMoveTracker.h"

#include <deque>

namespace platform
{

class NullWindow : public Window
{
public:
    explicit NullWindow(const WindowDesc& desc);
    ~NullWindow() override;

    void Show() override;
    void Hide() override;
    bool IsVisible() const override { return mVisible; }
    void Move(int x, int y) override;
    void Resize(int width, int height) override;
    void SetBordered(bool bordered) override { mBordered = bordered; }
    bool IsBordered() const override { return mBordered; }
    void SetTitle(const std::string& title) override { mTitle = title; }
    void Raise() override;
    void Minimize() override;
    void Maximize() override;
    void Restore() override;
    WindowRect GetClientRect() const override { return mClient; }
    WindowRect GetFrameRect() const override;
    bool HasFocus() const override { return mFocus; }
    bool IsMinimized() const override { return mMinimized; }
    bool IsMaximized() const override { return mMaximized; }
    int GetDisplayIndex() const override { return 0; }
    bool PollEvent(WindowEvent& out) override;
    // Held until the next pump, as the system's queue would hold it.
    void RequestClose() override { mClosePending = true; }
    void ShowCursor(bool shown) override { mCursorShown = shown; }
    bool IsCursorShown() const override { return mCursorShown; }
    void ConfineCursor(bool confined) override { mCursorConfined = confined; }
    bool IsCursorConfined() const override { return mCursorConfined; }
    void WarpCursor(int x, int y) override;
    void GetCursorPosition(int& x, int& y) const override;
    bool ShowPixels(const uint8_t* pixels, int width, int height, int pitch, PixelLayout layout) override;

    // --- test controls ---
    // Queues an event as the pump would.
    void PushEvent(const WindowEvent& event) { mEvents.push_back(event); }
    // The user drags the frame to a new client size or position: the first
    // change of a stretch queues SizeMoveBegin; the pump queues SizeMoveEnd
    // once the virtual clock has moved past the quiet period.
    void SimulateUserResize(int width, int height);
    void SimulateUserMove(int x, int y);
    void SetMouseButtonHeld(bool held) { mButtonHeld = held; }
    // Focus arrives or leaves as when the user clicks another window.
    void SimulateFocus(bool focused, bool clicked = false);
    void SimulateClose() { PushEvent({WindowEventKind::CloseRequested}); }
    // The user moves the mouse (client coordinates); a confined cursor stays inside.
    void SimulateCursor(int x, int y);
    void AdvanceTime(uint64_t ms) { mNowMs += ms; }
    // Runs the part of the pump that belongs to this window.
    void Pump();

    const std::string& GetTitle() const { return mTitle; }
    bool IsResizable() const { return mResizable; }
    bool IsToolWindow() const { return mToolWindow; }
    size_t GetQueuedEventCount() const { return mEvents.size(); }
    // The last image given to ShowPixels, as 4 bytes per pixel (B, G, R, A).
    const std::vector<uint8_t>& GetShownPixels() const { return mShownPixels; }
    int GetShownWidth() const { return mShownWidth; }
    int GetShownHeight() const { return mShownHeight; }

    // Frame thickness the virtual window reports around a bordered client area.
    static constexpr int kBorder = 4;
    static constexpr int kTitleBar = 24;

private:
    void QueueSize(WindowEventKind kind);

    std::string mTitle;
    WindowRect mClient;
    WindowRect mRestored;
    bool mVisible = false;
    bool mBordered = true;
    bool mResizable = true;
    bool mToolWindow = false;
    bool mFocus = false;
    bool mMinimized = false;
    bool mMaximized = false;
    bool mCursorShown = true;
    bool mCursorConfined = false;
    bool mButtonHeld = false;
    bool mClosePending = false;
    int mCursorX = 0;
    int mCursorY = 0;
    uint64_t mNowMs = 0;
    WindowSizeMoveTracker mTracker;
    std::deque<WindowEvent> mEvents;
    std::vector<uint8_t> mShownPixels;
    int mShownWidth = 0;
    int mShownHeight = 0;
};

// The displays the null backend reports. One 1920x1080 display by default.
struct NullDisplay
{
    WindowRect bounds;
    std::vector<DisplayMode> modes;
};
void SetNullDisplays(const std::vector<NullDisplay>& displays);
const std::vector<NullDisplay>& GetNullDisplays();
// Makes the next PumpWindowEvents report a quit.
void PostNullQuit();
// Makes the next PumpWindowEvents ask every open window that is not a tool
// window to close, as RequestClose does; no quit.
void PostNullClose();

} // namespace platform
