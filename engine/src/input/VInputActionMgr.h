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

    // Writes the bindings file (current layout, version 5): the header, the
    // device translation records and every group with its actions and
    // bindings. Groups and translations do not exist yet, so both blocks are
    // empty. False when the file could not be written; the old one is kept.
    bool SaveBindings(const char* path) const;

    int32_t deviceMode = kKeyboardMouse;

    VInputActionMgr(const VInputActionMgr&) = delete;
    VInputActionMgr& operator=(const VInputActionMgr&) = delete;

private:
    VInputActionMgr() = default;
    ~VInputActionMgr() = default;
};
