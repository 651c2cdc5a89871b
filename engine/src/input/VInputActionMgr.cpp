// Input actions: building, binding edits, the per-pass update and the queries.
#include "input/VInputActionMgr.h"

#include "foundation/VConfigVarMgr.h"
#include "foundation/VCoreApp.h"
#include "input/VDeviceTranslations.h"
#include "input/VInputHandler.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
VInputActionMgr* gActionMgr = nullptr;

// Tuning for IsPressedRepeat: the value that counts as pressed, the wait before the first repeat
// and the wait between later ones. The waits are in the unit of Update's timeStep.
constexpr float kRepeatThreshold = 0.5f;
constexpr float kRepeatFirst = 0.35f;
constexpr float kRepeatNext = 0.075f;

void FreeActions(VArray<VInputAction*>& actions)
{
    for (VInputAction* a : actions)
    {
        delete a;
    }
    actions.RemoveAll();
}

// The ramp shared by actions and axes: starts when the input crosses the
// threshold, then after the delay lets the cap follow the input up.
template <typename T> float ApplyRamp(T& r, float input, float timeStep, float clock)
{
    // A rampStart of infinity means idle, so this branch is open until the input first exceeds the
    // threshold. From then on the clock is no longer below rampStart, and the cap stays at its
    // initial value until the delay has passed.
    if (clock < r.rampStart && input > r.rampThreshold)
    {
        r.rampStart = clock;
        r.currentCap = r.initialCap;
    }
    else if (clock > r.rampStart + r.rampDelay)
    {
        // The target is never below the present cap, so the cap only rises until ResetRamp. The
        // clamp stops it overshooting on a long step. Cap 0.5, input 1, timeStep 0.1 and rate 2
        // give 0.5 + 0.5 * 0.2 = 0.6.
        const float toward = std::max(r.currentCap, input);
        r.currentCap += (toward - r.currentCap) * std::clamp(timeStep * r.rampRate, 0.0f, 1.0f);
    }
    // The exponent bends the input and the cap limits the result: input 0.5 with exponent 2 is
    // 0.25, and a cap of 0.2 brings that down to 0.2.
    return std::min(r.currentCap, std::pow(input, r.curveExponent));
}

// Back to idle: with rampStart at infinity the next crossing of the threshold starts a new ramp
// from the initial cap.
template <typename T> void ResetRamp(T& r)
{
    r.rampStart = std::numeric_limits<float>::infinity();
    r.currentCap = r.initialCap;
}
} // namespace

// A group owns its actions, and the manager owns the groups, axes and combos. Pointers returned by
// the Add methods are borrowed and end with the manager.
VInputGroup::~VInputGroup()
{
    FreeActions(actions);
}

VInputActionMgr::VInputActionMgr()
{
    // Gives a starting mode from the handler's selection. If no handler exists yet, the mode is
    // keyboard and mouse until Update or another UpdateDeviceMode call changes it.
    UpdateDeviceMode();
}

VInputActionMgr::~VInputActionMgr()
{
    for (VInputGroup* g : mGroups)
    {
        delete g;
    }
    for (VInputAxis* a : mAxes)
    {
        delete a;
    }
    for (VInputCombo* c : mCombos)
    {
        delete c;
    }
}

VInputActionMgr* VInputActionMgr::GetInstance()
{
    if (gActionMgr == nullptr && !VCoreApp::IsExiting())
    {
        gActionMgr = new (std::nothrow) VInputActionMgr();
    }
    return gActionMgr;
}

VInputActionMgr* VInputActionMgr::GetExisting()
{
    return gActionMgr;
}

void VInputActionMgr::DestroyInstance()
{
    delete gActionMgr;
    gActionMgr = nullptr;
}

VInputGroup* VInputActionMgr::AddGroup(HashedString id, bool blockable, bool rebindable, bool perFrame,
                                       bool hidden)
{
    // An id already in use gives null, not the existing group; GetGroup fetches that one.
    if (FindGroup(id) >= 0)
    {
        return nullptr;
    }
    auto* g = new VInputGroup();
    g->id = id;
    g->blockable = blockable;
    g->rebindable = rebindable;
    g->perFrame = perFrame;
    g->hidden = hidden;
    mGroups.Add(g);
    return g;
}

VInputAction* VInputActionMgr::AddAction(HashedString group, HashedString action, bool hidden)
{
    VInputGroup* g = GetGroup(group);
    // The group has to be added first. Action ids need to be unique only within their group, so
    // two groups may use the same id.
    if (g == nullptr || FindAction(group, action) >= 0)
    {
        return nullptr;
    }
    auto* a = new VInputAction();
    a->id = action;
    a->hidden = hidden;
    g->actions.Add(a);
    return a;
}

VInputAxis* VInputActionMgr::AddAxis(HashedString group, HashedString up, HashedString down, HashedString right,
                                     HashedString left)
{
    // All four actions must already exist in the group; FindAction also gives -1 when the group
    // itself is unknown. The axis keeps ids rather than pointers, and UpdateAxis looks them up on
    // each run.
    if (FindAction(group, up) < 0 || FindAction(group, down) < 0 || FindAction(group, right) < 0 ||
        FindAction(group, left) < 0)
    {
        return nullptr;
    }
    auto* axis = new VInputAxis();
    axis->group = group;
    axis->up = up;
    axis->down = down;
    axis->right = right;
    axis->left = left;
    mAxes.Add(axis);
    return axis;
}

VInputCombo* VInputActionMgr::AddCombo(HashedString group, const VArray<HashedString>& actions)
{
    // Only the group is checked. The action ids are stored as given, and InCombo simply compares
    // against them.
    if (FindGroup(group) < 0)
    {
        return nullptr;
    }
    auto* combo = new VInputCombo();
    combo->group = group;
    combo->actions = actions;
    mCombos.Add(combo);
    return combo;
}

int32_t VInputActionMgr::FindGroup(HashedString id) const
{
    for (uint32_t i = 0; i < mGroups.count; ++i)
    {
        if (mGroups[i]->id == id)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

VInputGroup* VInputActionMgr::GetGroup(HashedString id) const
{
    const int32_t i = FindGroup(id);
    return i < 0 ? nullptr : mGroups[static_cast<uint32_t>(i)];
}

int32_t VInputActionMgr::FindAction(HashedString group, HashedString action) const
{
    const VInputGroup* g = GetGroup(group);
    if (g == nullptr)
    {
        return -1;
    }
    for (uint32_t i = 0; i < g->actions.count; ++i)
    {
        if (g->actions[i]->id == action)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

VInputAction* VInputActionMgr::GetAction(HashedString group, HashedString action) const
{
    const int32_t i = FindAction(group, action);
    // GetGroup cannot be null here, because FindAction gives -1 for an unknown group.
    return i < 0 ? nullptr : GetGroup(group)->actions[static_cast<uint32_t>(i)];
}

HashedString VInputActionMgr::GetGroupId(int32_t index) const
{
    // An index out of range, including the -1 of a failed FindGroup, gives the None id.
    if (index < 0 || static_cast<uint32_t>(index) >= mGroups.count)
    {
        return HashedString::None();
    }
    return mGroups[static_cast<uint32_t>(index)]->id;
}

HashedString VInputActionMgr::GetActionId(HashedString group, int32_t index) const
{
    const VInputGroup* g = GetGroup(group);
    if (g == nullptr || index < 0 || static_cast<uint32_t>(index) >= g->actions.count)
    {
        return HashedString::None();
    }
    return g->actions[static_cast<uint32_t>(index)]->id;
}

int32_t VInputActionMgr::CountVisibleActions(HashedString group) const
{
    const VInputGroup* g = GetGroup(group);
    int32_t n = 0;
    if (g != nullptr)
    {
        for (const VInputAction* a : g->actions)
        {
            n += a->hidden ? 0 : 1;
        }
    }
    return n;
}

bool VInputActionMgr::InCombo(HashedString group, HashedString a, HashedString b) const
{
    for (const VInputCombo* c : mCombos)
    {
        // Both actions must be in the same combo. With combos {A, B} and {B, C}, A and C may not
        // share an input.
        if (c->group == group && c->actions.Contains(a) && c->actions.Contains(b))
        {
            return true;
        }
    }
    return false;
}

void VInputActionMgr::BindInput(HashedString group, HashedString action, const BindingDesc& desc)
{
    if (VInputAction* a = GetAction(group, action))
    {
        // Conflicts go first, and that step also takes the same input off this action, so adding
        // it leaves no duplicate. The pointer stays good because only binding lists are edited.
        RemoveConflicts(group, action, desc);
        a->bindings.Add(desc);
    }
    RefreshBindings();
}

void VInputActionMgr::RemoveConflicts(HashedString group, HashedString action, const BindingDesc& desc)
{
    VInputGroup* g = GetGroup(group);
    if (g != nullptr)
    {
        for (VInputAction* a : g->actions)
        {
            // Actions that share a combo with the target may keep the same input. The target
            // itself is excepted from this skip, so its own copy is removed.
            if (a->id != action && InCombo(group, a->id, action))
            {
                continue;
            }
            // Runs from the end so that a removal does not disturb the entries still to be
            // checked. The decrement inside the test visits 2, 1, 0 for a count of 3 without
            // wrapping the unsigned index.
            for (uint32_t k = a->bindings.count; k-- > 0;)
            {
                if (!BindingDesc::Differs(a->bindings[k], desc))
                {
                    a->bindings.RemoveAt(k);
                }
            }
        }
    }
    RefreshBindings();
}

void VInputActionMgr::UnbindAction(HashedString group, HashedString action)
{
    if (VInputAction* a = GetAction(group, action))
    {
        a->bindings.RemoveAll();
    }
    RefreshBindings();
}

void VInputActionMgr::ClearBindings(bool rebindableOnly)
{
    for (VInputGroup* g : mGroups)
    {
        if (rebindableOnly && !g->rebindable)
        {
            continue;
        }
        for (VInputAction* a : g->actions)
        {
            a->bindings.RemoveAll();
        }
    }
    RefreshBindings();
}

void VInputActionMgr::RefreshBindings()
{
    // While a hold is set, edits reach only the bindings lists, and Update goes on evaluating the
    // old effectiveBindings. A refresh has to run after the last hold is gone for the edits to
    // take effect.
    if (mRefreshHolds > 0)
    {
        return;
    }
    const VDeviceTranslations* translations = VDeviceTranslations::GetExisting();
    const VArray<BindingTranslation>* pairs = translations != nullptr ? &translations->GetCurrent().pairs : nullptr;
    for (VInputGroup* g : mGroups)
    {
        for (VInputAction* a : g->actions)
        {
            // The effective list matches bindings index by index and is rewritten in full.
            // Last-used times that Update stamped on the old entries are therefore replaced by
            // those of the source descriptors.
            a->effectiveBindings.SetCount(a->bindings.count);
            for (uint32_t k = 0; k < a->bindings.count; ++k)
            {
                BindingDesc out = a->bindings[k];
                if (pairs != nullptr)
                {
                    for (const BindingTranslation& p : *pairs)
                    {
                        // Compares with the original binding, not with out, and stops at the first
                        // hit, so translations do not chain. Pairs 1 to 2 and 2 to 1 swap two
                        // buttons instead of leading back to the start.
                        if (!BindingDesc::Differs(p.defInput, a->bindings[k]))
                        {
                            out = p.newInput;
                            break;
                        }
                    }
                }
                a->effectiveBindings[k] = out;
            }
        }
    }
}

void VInputActionMgr::Update(float timeStep, float clock, int32_t pass)
{
    // EvaluateBindings gets deviceMode by reference and may change it during the loop below, so
    // the old value is kept for the comparison at the end.
    const int32_t modeBefore = deviceMode;
    for (VInputGroup* g : mGroups)
    {
        // Pass 1 handles the perFrame groups and any other pass the rest. A skipped group keeps
        // its value and previousValue, so a press seen there stays visible until its own pass runs
        // again.
        if (g->perFrame != (pass == 1))
        {
            continue;
        }
        for (VInputAction* a : g->actions)
        {
            a->rawValue = EvaluateBindings(a->effectiveBindings, a->active, a->mouseDriven, deviceMode, clock);
            // Counts the repeat wait down and stops at 0: from 0.35 with steps of 0.1 it goes
            // 0.25, 0.15, 0.05, 0.
            a->repeatTimer = std::max(0.0f, a->repeatTimer - timeStep);
        }
    }
    for (VInputGroup* g : mGroups)
    {
        if (g->perFrame != (pass == 1))
        {
            continue;
        }
        for (VInputAction* a : g->actions)
        {
            // Must come before value is overwritten, since IsPressed and IsReleased compare the
            // two.
            a->previousValue = a->value;
            // Idle and mouse-driven actions take the raw value times a scale, without curve or
            // cap. Resetting the ramp makes the next push of a stick or button start from the
            // initial cap.
            if (!a->active || a->mouseDriven)
            {
                ResetRamp(*a);
                a->value = a->passThroughScale * a->rawValue;
            }
            else
            {
                a->value = ApplyRamp(*a, a->rawValue, timeStep, clock) * a->curveScale;
            }
        }
    }
    // Axes come after the loop above because they overwrite the values it gave their four actions;
    // previousValue has been taken by then.
    if (pass == 2)
    {
        for (VInputAxis* axis : mAxes)
        {
            UpdateAxis(*axis, timeStep, clock);
        }
    }
    if (deviceMode != modeBefore)
    {
        // Ask without creating: a bare application object has no cursor.
        if (VCoreApp* app = VCoreApp::GetStored())
        {
            app->UpdateCursorClip(false);
        }
    }
}

void VInputActionMgr::UpdateAxis(VInputAxis& axis, float timeStep, float clock)
{
    VInputAction* up = GetAction(axis.group, axis.up);
    VInputAction* down = GetAction(axis.group, axis.down);
    VInputAction* right = GetAction(axis.group, axis.right);
    VInputAction* left = GetAction(axis.group, axis.left);
    if (up == nullptr || down == nullptr || right == nullptr || left == nullptr)
    {
        return;
    }
    const bool anyActive = up->active || down->active || right->active || left->active;
    const bool anyMouse = up->mouseDriven || down->mouseDriven || right->mouseDriven || left->mouseDriven;
    // A single mouse-driven direction takes the whole axis out of the shaping. The four actions
    // then keep the values Update worked out for each alone.
    if (!anyActive || anyMouse)
    {
        ResetRamp(axis);
        return;
    }
    // Opposite directions cancel: right 0.75 and left 0.25 give x = 0.5. Positive x is right and
    // positive y is down.
    float x = right->rawValue - left->rawValue;
    float y = down->rawValue - up->rawValue;
    const float len2 = x * x + y * y;
    // A centred stick has length 0; using 0 for the inverse avoids the division and gives the
    // direction (0, 0).
    const float inv = len2 > 0.0f ? 1.0f / std::sqrt(len2) : 0.0f;
    const float dirX = x * inv;
    const float dirY = y * inv;
    // Limits the deflection to the unit circle so that diagonals are not stronger. Right and down
    // both at 1 have length 1.414 and become about 0.707 each; shorter deflections are left as
    // they are.
    if (len2 > 1.0f)
    {
        x = dirX;
        y = dirY;
    }
    const float m = std::sqrt(x * x + y * y);
    // For two unit directions the sum is the cosine of the angle between them: 1 for the same
    // direction, 0 for a quarter turn, -1 for a full reversal. A turn sharp enough to fall below
    // reversalDot counts as a new push and restarts the ramp, as does a centred stick.
    if (axis.previousX * dirX + axis.previousY * dirY < axis.reversalDot || m < 0.0001f)
    {
        ResetRamp(axis);
    }
    axis.previousX = dirX;
    axis.previousY = dirY;
    // The ramp works on the length, not on x and y separately, so curve and cap change the
    // strength but keep the direction.
    const float w = ApplyRamp(axis, m, timeStep, clock);
    const float vx = w * dirX;
    const float vy = w * dirY;
    // Splits each signed component into two non-negative actions, the opposite one getting 0. A vy
    // of -0.6 gives up 0.6 times its curveScale and down 0.
    up->value = (vy < 0.0f ? -vy : 0.0f) * up->curveScale;
    down->value = (vy > 0.0f ? vy : 0.0f) * down->curveScale;
    right->value = (vx > 0.0f ? vx : 0.0f) * right->curveScale;
    left->value = (vx < 0.0f ? -vx : 0.0f) * left->curveScale;
}

const VInputAction* VInputActionMgr::FindQueryable(HashedString group, HashedString action) const
{
    const VInputGroup* g = GetGroup(group);
    if (g == nullptr)
    {
        return nullptr;
    }
    // While the application blocks input, a blockable group answers as if the action did not
    // exist, so the queries built on this give 0 or false. The stored values go on being updated,
    // and GetAction and AnyActive still see them.
    if (g->blockable)
    {
        const VCoreApp* app = VCoreApp::GetStored();
        if (app != nullptr && app->IsInputBlocked())
        {
            return nullptr;
        }
    }
    return GetAction(group, action);
}

float VInputActionMgr::GetValue(HashedString group, HashedString action) const
{
    const VInputAction* a = FindQueryable(group, action);
    return a != nullptr ? a->value : 0.0f;
}

bool VInputActionMgr::IsPressed(HashedString group, HashedString action, float threshold) const
{
    const VInputAction* a = FindQueryable(group, action);
    // True only on the crossing: with threshold 0.5, going from 0.3 to 0.6 is a press, and the
    // next pass, with 0.6 before it, is not.
    return a != nullptr && a->value >= threshold && a->previousValue < threshold;
}

bool VInputActionMgr::IsReleased(HashedString group, HashedString action, float threshold) const
{
    const VInputAction* a = FindQueryable(group, action);
    return a != nullptr && a->value < threshold && a->previousValue >= threshold;
}

bool VInputActionMgr::IsHeld(HashedString group, HashedString action, float threshold) const
{
    const VInputAction* a = FindQueryable(group, action);
    return a != nullptr && a->value >= threshold;
}

bool VInputActionMgr::WasUp(HashedString group, HashedString action, float threshold) const
{
    const VInputAction* a = FindQueryable(group, action);
    // Looks at the pass before the current one. An unknown or blocked action gives false, so false
    // does not prove that the action was down.
    return a != nullptr && a->previousValue < threshold;
}

// A query that changes state. In one pass a second call still reports a fresh press, but not a
// repeat, because the first call has restarted the timer that only Update counts down.
bool VInputActionMgr::IsPressedRepeat(HashedString group, HashedString action)
{
    VInputAction* a = const_cast<VInputAction*>(FindQueryable(group, action));
    if (a == nullptr)
    {
        return false;
    }
    if (IsPressed(group, action, kRepeatThreshold))
    {
        a->repeatTimer = kRepeatFirst;
        return true;
    }
    // Reached when there is no fresh press, so the action has been held and its wait is over. The
    // first wait is 0.35, the later ones 0.075.
    if (IsHeld(group, action, kRepeatThreshold) && a->repeatTimer <= 0.0f)
    {
        a->repeatTimer = kRepeatNext;
        return true;
    }
    return false;
}

bool VInputActionMgr::AnyActive() const
{
    for (const VInputGroup* g : mGroups)
    {
        for (const VInputAction* a : g->actions)
        {
            // Reads the stored values directly, so blocked groups and mouse movement count as
            // well.
            if (a->value > 0.0f)
            {
                return true;
            }
        }
    }
    return false;
}

void VInputActionMgr::SetBlockable(HashedString group, bool blockable)
{
    if (VInputGroup* g = GetGroup(group))
    {
        g->blockable = blockable;
    }
}

bool VInputActionMgr::IsBlocked(HashedString group) const
{
    const VInputGroup* g = GetGroup(group);
    if (g == nullptr || !g->blockable)
    {
        return false;
    }
    const VCoreApp* app = VCoreApp::GetStored();
    // Without an application object nothing is blocked, the same answer FindQueryable works from.
    return app != nullptr && app->IsInputBlocked();
}

void VInputActionMgr::UpdateDeviceMode()
{
    const VInputHandler* h = VInputHandler::GetExisting();
    // A selected pad slot wins over a selected joystick; a negative index means none is selected.
    if (h != nullptr && h->selectedXInputSlot >= 0)
    {
        deviceMode = kXInputPad;
    }
    else if (h != nullptr && h->selectedDevice >= 0)
    {
        deviceMode = kDirectInputPad;
    }
    else
    {
        deviceMode = kKeyboardMouse;
    }
}

BindingDesc VInputActionMgr::PickBindingForMode(const VArray<BindingDesc>& bindings, int32_t mode)
{
    if (bindings.count == 0)
    {
        return BindingDesc();
    }
    // The fallback when no binding belongs to the mode: the first one in the list, so a bound
    // action still has something to show.
    BindingDesc best = bindings[0];
    bool found = false;
    for (const BindingDesc& b : bindings)
    {
        if (GetBindingCategory(b) != mode)
        {
            continue;
        }
        // The found flag is needed because best starts as an entry that may belong to another mode
        // and have a later time. Equal times keep the earlier entry: 2.0, 5.0, 5.0 picks the
        // second.
        if (!found || b.lastUsed > best.lastUsed)
        {
            best = b;
            found = true;
        }
    }
    return best;
}

BindingDesc VInputActionMgr::GetBindingDescriptor(HashedString group, HashedString action) const
{
    const VInputAction* a = GetAction(group, action);
    // Picks from the effective bindings, so the result is the physical input on the selected
    // device, not the standard one.
    return a != nullptr ? PickBindingForMode(a->effectiveBindings, deviceMode) : BindingDesc();
}

BindingName VInputActionMgr::GetActionGlyphName(HashedString group, HashedString action, bool& isImage) const
{
    static const HashedString demoMode = HashedString::FromText("DemoMode");
    static const HashedString demoModeHld = HashedString::FromText("DemoModeHLD");
    int32_t mode = deviceMode;
    if (VConfigVarMgr* vars = VConfigVarMgr::GetInstance())
    {
        // One lookup at a time: a lookup may move the variables.
        const VConfigVar* demo = vars->GetVar(HashedString::None(), demoMode);
        // The type is tested before the value is read, so a variable of another type counts as
        // off.
        const bool demoOn = demo != nullptr && demo->type == VConfigVarType::Bool && demo->value.b;
        const VConfigVar* hld = demoOn ? vars->GetVar(HashedString::None(), demoModeHld) : nullptr;
        if (hld != nullptr && hld->type == VConfigVarType::Int && hld->value.i > 0)
        {
            // In demo mode a positive setting replaces the device mode for this lookup only;
            // deviceMode itself is unchanged. A number that no binding's category equals leads to
            // the first binding.
            mode = hld->value.i;
        }
    }
    const VInputAction* a = GetAction(group, action);
    const BindingDesc desc = a != nullptr ? PickBindingForMode(a->effectiveBindings, mode) : BindingDesc();
    // Only ever turned on here, so the caller has to set it to false beforehand; a true left from
    // an earlier call stays.
    isImage = isImage || IsPadBinding(desc);
    const VDeviceTranslations* translations = VDeviceTranslations::GetExisting();
    // The chosen binding is already translated to the physical input, so the pairs are applied in
    // reverse to name the standard input it stands for. Without translations it is named as it is.
    return GetTranslatedBindingName(desc, translations != nullptr ? &translations->GetCurrent().pairs : nullptr);
}
