// VPlayerControllerComponent: the queries forwarded to the input actions.
#include "entities/VPlayerControllerComponent.h"

#include "foundation/VCoreApp.h"
#include "input/VInputActionMgr.h"

namespace
{
// The manager to ask, or null while modal interface is up (or none exists).
VInputActionMgr* Actions()
{
    // Asked anew at each query, so input stops and returns with the modal interface; without an
    // application nothing counts as modal.
    const VCoreApp* app = VCoreApp::GetStored();
    if (app != nullptr && app->IsModalUIActive())
    {
        return nullptr;
    }
    return VInputActionMgr::GetExisting();
}
} // namespace

HashedString VPlayerControllerComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("PlayerController");
    return name;
}

// Callers cannot tell a blocked query from an action whose value is 0.
float VPlayerControllerComponent::GetActionValue(HashedString group, HashedString action)
{
    const VInputActionMgr* mgr = Actions();
    return mgr != nullptr ? mgr->GetValue(group, action) : 0.0f;
}

bool VPlayerControllerComponent::IsActionPressed(HashedString group, HashedString action)
{
    const VInputActionMgr* mgr = Actions();
    return mgr != nullptr && mgr->IsPressed(group, action, kThreshold);
}

// An action let go while modal interface is up gives no release here, so code that waits for one
// must also cope with its absence.
bool VPlayerControllerComponent::IsActionReleased(HashedString group, HashedString action)
{
    const VInputActionMgr* mgr = Actions();
    return mgr != nullptr && mgr->IsReleased(group, action, kThreshold);
}

bool VPlayerControllerComponent::IsActionHeld(HashedString group, HashedString action)
{
    const VInputActionMgr* mgr = Actions();
    return mgr != nullptr && mgr->IsHeld(group, action, kThreshold);
}

// False also when the query is blocked, so that answer does not prove that the action was down.
bool VPlayerControllerComponent::WasActionUp(HashedString group, HashedString action)
{
    const VInputActionMgr* mgr = Actions();
    return mgr != nullptr && mgr->WasUp(group, action, kThreshold);
}

// Takes the manager non-const, unlike the other queries, and passes no threshold.
bool VPlayerControllerComponent::IsActionPressedRepeat(HashedString group, HashedString action)
{
    VInputActionMgr* mgr = Actions();
    return mgr != nullptr && mgr->IsPressedRepeat(group, action);
}
