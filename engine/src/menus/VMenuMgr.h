// VMenuMgr: the one menu manager.
//
// It owns the stack of open menus and the queue of requested operations.
// Requests (open, close, close all) are queued and applied by Update, after
// the top menu's out-transition; the steps of Update that walk the queue and
// send transition events refuse new requests, while the Frame event (the
// draw pass, sent last) and everything HandleInput sends may queue them. It
// runs the in- and out-transitions, derives the fade, tint and slide the
// menu materials read, turns the "Menus" actions and the pointer into menu
// commands, holds the game's pause while any menu is open and shows the
// darkened backdrop behind them. Main thread only.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "menus/MenuCommand.h"

#include <cstdint>

class VBackdropQuad;
class VMenu;

class VMenuMgr
{
public:
    struct MenuOp
    {
        static constexpr int32_t kPush = 1;
        static constexpr int32_t kPop = 2;
        static constexpr int32_t kCloseAll = 3;

        int32_t kind = 0;
        VMenu* menu = nullptr; // only for a push
    };
    using Listener = void (*)();

    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kTransitionIn = 1;
    static constexpr int32_t kTransitionOut = 2;
    static constexpr int32_t kForward = 0;
    static constexpr int32_t kBackward = 1;

    // The manager, created on first use; null while the program is exiting
    // and none exists.
    static VMenuMgr* GetInstance();
    static VMenuMgr* GetExisting();
    // Closes what is open (with events), then deletes the manager.
    static void DestroyInstance();

    // Queues a push; the manager owns the menu from here. False when refused
    // (null, or during the steps of Update that apply the queue): the caller
    // still owns the menu and must delete it.
    [[nodiscard]] bool OpenMenu(VMenu* menu);
    // Queue a pop of the top menu / a close of every menu; false when refused.
    bool CloseMenu();
    bool CloseAll(int32_t slideDirection);

    // Per frame, at the end of the frame start; now is the game's time.
    void Update(float now);
    // Per frame while a menu is open or queued and the console is closed.
    void HandleInput();
    // To the top menu's active element when that captures input, else to
    // the top menu; nothing with no menu open.
    void SendCommand(const VMenuCommand& command, const MenuPointerState* pointer = nullptr);
    void SendCommand(MenuCommand code) { SendCommand(VMenuCommand(code)); }

    VMenu* GetTopMenu() const { return stack.count > 0 ? stack[stack.count - 1] : nullptr; }
    // How strongly the game behind the menus is darkened, 0-1.
    float GetPauseOpacity(bool flag = false) const;
    // Queued menus come in without their fade and slide.
    void SkipPendingTransitions();
    bool AnyMenuForcesEffects() const;
    bool HasPendingOpen() const;
    float GetPendingEffectsAmount() const;
    // Deletes every menu on the stack and in the queue without any event.
    void DestroyAll();
    // Open menus plus queued pushes: the game's test whether a menu is up.
    int32_t CountOpenAndQueued() const;
    // The title picture's offset as the top menu moves it; 0 without one.
    float GetTitleYOffset() const;
    // The menu sound once (navigation moves and accepts); counted, so tests
    // see it without audio.
    void PlayMenuSound();

    bool IsBackdropVisible() const { return backdropVisible; }

    HashedString menuSound;
    float lastPointerX = 0.0f;
    float lastPointerY = 0.0f;
    VArray<Listener> appliedListeners; // after every application of the queue
    VArray<Listener> openListeners;    // each time OpenMenu queues a menu
    VArray<MenuOp> opQueue;
    bool acceptingOps = true;
    int32_t transition = kIdle;
    int32_t direction = kForward;
    VArray<VMenu*> stack; // bottom first
    VMenu* previousTop = nullptr; // only tested against null
    float transitionStart = 0.0f;
    float fade = 1.0f;
    uint32_t tint = 0xFFFFFFFFu; // ARGB, alpha = displayed fade
    float slide = 0.0f;
    int32_t menuSoundsPlayed = 0;

    VMenuMgr(const VMenuMgr&) = delete;
    VMenuMgr& operator=(const VMenuMgr&) = delete;

private:
    VMenuMgr();
    ~VMenuMgr();

    bool Refuse(const char* line) const;
    void ApplyQueue();
    void StartOutTransition();
    void StartInTransition();
    void EndInTransition();
    void ResetTransition();
    void UpdateFade();
    void UpdateSlide();
    void SetBackdropVisible(bool visible);
    void MakeBackdrop();
    void ReleasePauseIfEmptied(bool wasOpen);

    float mNow = 0.0f;
    bool backdropVisible = false;
    VBackdropQuad* mBackdrop = nullptr;
};
