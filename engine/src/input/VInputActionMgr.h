// VInputActionMgr: the input actions, grouped in action sets, and the device
// mode the player is using.
//
// Queries name an action by its set and its id. An action that does not
// exist is idle: value 0, never pressed.
#pragma once

#include "foundation/HashedString.h"

#include <cstdint>

class VInputActionMgr
{
public:
    // Device modes.
    static constexpr int32_t kKeyboardMouse = 1;
    static constexpr int32_t kDirectInputPad = 2;
    static constexpr int32_t kXInputPad = 3;

    // The manager, created on first use; null while the program is exiting
    // and none exists.
    static VInputActionMgr* GetInstance();
    static VInputActionMgr* GetExisting();
    static void DestroyInstance();

    // Updates the actions of one pass (1: the frame-start groups, 2: the
    // fixed-step groups), then lets the game recompute its cursor mode.
    void Update(float frameTime, float time, int32_t pass);

    // True when the action's value reached the threshold this tick and was
    // below it the tick before.
    bool IsPressed(HashedString set, HashedString action, float threshold) const;

    int32_t deviceMode = kKeyboardMouse;

    VInputActionMgr(const VInputActionMgr&) = delete;
    VInputActionMgr& operator=(const VInputActionMgr&) = delete;

private:
    VInputActionMgr() = default;
    ~VInputActionMgr() = default;
};
