// VInputActionMgr: named input actions in groups, their bindings, and the
// device mode the player is using.
//
// Game and engine code never ask about keys; they ask whether an action of a
// group was pressed, is held or how far it is pushed. Each action sums its
// effective bindings (its configured bindings after the selected device's
// translation) into a raw value, shaped by an acceleration curve and a ramp;
// four actions of a group may be read together as one radially normalised
// stick (an axis). An action that does not exist is idle: value 0, never
// pressed. The actions of a group marked blockable read as idle while a
// running sequence blocks input (asked of the application object).
//
// Groups flagged per-frame are updated in the frame pass (1), the others in
// the fixed pass (2). Groups, actions, axes and combos are made at start-up
// and never removed. Main thread only.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VString.h"
#include "input/BindingDesc.h"

#include <cstdint>
#include <limits>
#include <string>

struct VInputAction
{
    float curveExponent = 1.0f;
    float initialCap = 1.0f;
    float rampThreshold = 1.0f;
    float rampDelay = 0.0f; // seconds
    float rampRate = 1.0f;  // per second
    float currentCap = 1.0f;
    float rampStart = std::numeric_limits<float>::infinity(); // infinity: no ramp running
    bool hidden = false;
    HashedString id;
    VArray<BindingDesc> bindings;
    VArray<BindingDesc> effectiveBindings; // one per configured binding, after translation
    float passThroughScale = 1.0f;
    float curveScale = 1.0f;
    float value = 0.0f;
    float previousValue = 0.0f;
    float rawValue = 0.0f;
    bool active = false;
    bool mouseDriven = false;
    float repeatTimer = 0.0f;
};

struct VInputGroup
{
    ~VInputGroup();

    bool hidden = false;
    HashedString id;
    VArray<VInputAction*> actions;
    bool blockable = false;
    bool rebindable = false;
    bool perFrame = false;
};

// Four actions of one group read as one stick.
struct VInputAxis
{
    float curveExponent = 1.0f;
    float initialCap = 1.0f;
    float rampThreshold = 1.0f;
    float rampDelay = 0.0f;
    float rampRate = 1.0f;
    float currentCap = 1.0f;
    float rampStart = std::numeric_limits<float>::infinity();
    HashedString group;
    HashedString up;
    HashedString down;
    HashedString right;
    HashedString left;
    float previousX = 0.0f;
    float previousY = 0.0f;
    float reversalDot = -0.1f;
};

// Actions of one group that may hold the same binding at once.
struct VInputCombo
{
    HashedString group;
    VArray<HashedString> actions;
};

class VInputActionMgr
{
public:
    // Device modes, as VInputHandler::kMode...
    static constexpr int32_t kKeyboardMouse = 1;
    static constexpr int32_t kXInputPad = 2;
    static constexpr int32_t kDirectInputPad = 3;

    // The manager, created on first use; null while the program is exiting
    // and none exists.
    static VInputActionMgr* GetInstance();
    static VInputActionMgr* GetExisting();
    static void DestroyInstance();

    // --- building: null and nothing changed when refused ---
    // Refused when a group of that id exists.
    VInputGroup* AddGroup(HashedString id, bool blockable, bool rebindable, bool perFrame, bool hidden);
    // Refused when the group is missing or already holds the action.
    VInputAction* AddAction(HashedString group, HashedString action, bool hidden);
    // Refused when the group is missing or one of the four actions is not in
    // it: an axis over missing actions could never be updated.
    VInputAxis* AddAxis(HashedString group, HashedString up, HashedString down, HashedString right,
                        HashedString left);
    // The list is copied. Refused when the group is missing.
    VInputCombo* AddCombo(HashedString group, const VArray<HashedString>& actions);

    // --- lookup ---
    int32_t FindGroup(HashedString id) const;
    int32_t FindAction(HashedString group, HashedString action) const;
    HashedString GetGroupId(int32_t index) const;
    HashedString GetActionId(HashedString group, int32_t index) const;
    int32_t CountVisibleActions(HashedString group) const;
    uint32_t GetGroupCount() const { return mGroups.count; }
    VInputGroup* GetGroup(uint32_t index) const { return index < mGroups.count ? mGroups[index] : nullptr; }
    VInputGroup* GetGroup(HashedString id) const;
    VInputAction* GetAction(HashedString group, HashedString action) const;
    uint32_t GetAxisCount() const { return mAxes.count; }
    uint32_t GetComboCount() const { return mCombos.count; }

    // --- binding edits; each ends by refreshing the effective bindings ---
    // Removes the descriptor from the group's actions (combo partners of the
    // action aside), then appends it to the action, all four fields kept.
    void BindInput(HashedString group, HashedString action, const BindingDesc& desc);
    // In every action of the group, the target included, drops every binding
    // that names the same input, except in an action that shares a combo of
    // this group with the target.
    void RemoveConflicts(HashedString group, HashedString action, const BindingDesc& desc);
    void UnbindAction(HashedString group, HashedString action);
    void ClearBindings(bool rebindableOnly);
    // Effective bindings through the selected device's translation.
    void RefreshBindings();

    // Pass 1: frame time step and the clock at frame start; pass 2: the fixed
    // step and the game clock.
    void Update(float timeStep, float clock, int32_t pass);

    // --- queries: false or 0 for a missing action or a blocked group ---
    float GetValue(HashedString group, HashedString action) const;
    bool IsPressed(HashedString group, HashedString action, float threshold) const;
    bool IsReleased(HashedString group, HashedString action, float threshold) const;
    bool IsHeld(HashedString group, HashedString action, float threshold) const;
    bool WasUp(HashedString group, HashedString action, float threshold) const;
    // Menu auto-repeat at 0.5: on the press, then after 0.35 s held, then
    // each 0.075 s.
    bool IsPressedRepeat(HashedString group, HashedString action);
    // Any action of any group above 0, blocking aside.
    bool AnyActive() const;

    // Marks an existing group blockable or not.
    void SetBlockable(HashedString group, bool blockable);
    // The group is blockable and a running sequence blocks input.
    bool IsBlocked(HashedString group) const;

    // 2 with a pad slot selected, else 3 with a joystick open, else 1.
    void UpdateDeviceMode();

    // --- display ---
    // The action's binding to show for the device mode; all zero when the
    // action is missing or has none.
    BindingDesc GetBindingDescriptor(HashedString group, HashedString action) const;
    // The localisation section and key naming that binding (through the
    // device translation back to the standard input), and whether it is a
    // controller input shown as an image. Demo mode shows the DemoModeHLD
    // device's binding.
    BindingName GetActionGlyphName(HashedString group, HashedString action, bool& isImage) const;
    // The first binding, then among those of the mode's category the most
    // recently used (a later one only when strictly more recent).
    static BindingDesc PickBindingForMode(const VArray<BindingDesc>& bindings, int32_t mode);

    // --- the bindings file "ControlBindings.bnd" ---
    // Clears every binding, lets the application bind its defaults, then
    // reads the file over them. A missing file gets the defaults written. A
    // damaged file is refused whole: it is reported, the defaults stay and
    // the file is left as it is.
    void LoadBindings(const char* path);
    // Writes version 5 beside the old file and swaps it in. False (logged,
    // old file whole) when it cannot be written.
    bool SaveBindings(const char* path) const;
    // The same over bytes, for tests and the fuzzer. False, nothing changed,
    // for bytes that are not a whole bindings file; the bindings and the
    // device translations are replaced only after the whole file was read.
    bool ReadBindings(const uint8_t* data, std::size_t size);
    std::string WriteBindings() const;

    int32_t deviceMode = kKeyboardMouse;

    VInputActionMgr(const VInputActionMgr&) = delete;
    VInputActionMgr& operator=(const VInputActionMgr&) = delete;

private:
    VInputActionMgr();
    ~VInputActionMgr();

    // While one is held, RefreshBindings waits; the last to go refreshes once
    // (a load binds hundreds of inputs, each of which would refresh all).
    struct RefreshHold
    {
        explicit RefreshHold(VInputActionMgr& mgr) : owner(mgr) { ++owner.mRefreshHolds; }
        ~RefreshHold()
        {
            if (--owner.mRefreshHolds == 0)
            {
                owner.RefreshBindings();
            }
        }
        RefreshHold(const RefreshHold&) = delete;
        RefreshHold& operator=(const RefreshHold&) = delete;
        VInputActionMgr& owner;
    };

    const VInputAction* FindQueryable(HashedString group, HashedString action) const;
    bool InCombo(HashedString group, HashedString a, HashedString b) const;
    void UpdateAxis(VInputAxis& axis, float timeStep, float clock);

    VArray<VInputGroup*> mGroups;
    VArray<VInputAxis*> mAxes;
    VArray<VInputCombo*> mCombos;
    int32_t mRefreshHolds = 0;
};
