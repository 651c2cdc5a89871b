// VMenuMgr: the one menu manager. It owns the stack of open menus and the
// queue of requested operations, which it applies in its own update, so
// that no menu changes while menus run.
#pragma once

#include "foundation/VArray.h"

#include <cstdint>

class VMenu;

class VMenuMgr
{
public:
    struct MenuOp
    {
        static constexpr int32_t kPush = 1;

        int32_t kind = 0;
        VMenu* menu = nullptr; // only for a push
    };

    // The manager, created on first use; null while the program is exiting
    // and none exists. The destructor deletes every menu it holds.
    static VMenuMgr* GetInstance();
    static VMenuMgr* GetExisting();
    static void DestroyInstance();

    // Queues a push of the menu; the manager owns it from here. Refused
    // (false, logged, the caller keeps the menu) while Update runs or for null.
    bool OpenMenu(VMenu* menu);
    // Per-frame input step.
    void HandleInput();
    // Per-frame step: applies the queued operations. `now` is the game's time.
    void Update(float now);
    // Deletes every menu on the stack and in the queue without telling them.
    void DestroyAll();

    // Dimming behind menus: 1 while a menu is open, the transition's
    // progress while one opens or closes, 0 otherwise.
    float GetPauseOpacity() const;
    // The top menu of the stack, or null.
    VMenu* GetTopMenu() const { return stack.count > 0 ? stack[stack.count - 1] : nullptr; }
    // The top menu's extra title y offset; 0 with no menu open.
    float GetTitleYOffset() const;

    VArray<MenuOp> opQueue;
    VArray<VMenu*> stack; // bottom first
    bool acceptingOps = true;
    uint32_t tintColor = 0xFFFFFFFFu; // the menus' tint, ARGB
    float slideOffset = 0.0f;         // horizontal slide of the menus
    float transition = 0.0f;          // progress of an opening or closing menu, 0-1
    bool transitioning = false;

    VMenuMgr(const VMenuMgr&) = delete;
    VMenuMgr& operator=(const VMenuMgr&) = delete;

private:
    VMenuMgr() = default;
    ~VMenuMgr();
};
