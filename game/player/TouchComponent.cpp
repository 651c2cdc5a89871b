// TouchComponent: remembering touches and ending them after the fixed step.
#include "game/player/TouchComponent.h"

#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "foundation/VTickMgr.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionInstance.h"
#include "physics/VCollisionShape.h"
#include "physics/VSpatialComponent.h"

// Carries each touch from the collision report to its end. PostSpawn hangs the static OnTouched on
// the entity's collision component; OnTouched finds the touch component through the entity and
// passes the other's handle to Remember, which lists it in Touching and runs the begin delegates.
// PostTick later empties that list from the front, with EndHandle choosing the handle the end
// delegates receive. Ticks arrive only through the registration made here, which the destructor
// undoes with the same mask.
TouchComponent::TouchComponent()
{
    groupMask = kTickMask;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
}

TouchComponent::~TouchComponent()
{
    OnTouchBegin.callbacks.Clear();
    OnTouchEnd.callbacks.Clear();
    Touching.Clear();
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
}

void TouchComponent::PostSpawn(Handle, bool)
{
    if (VCollisionComponent* collision = ObjectCast<VCollisionComponent>(owner))
    {
        collision->TouchListeners.Add(&TouchComponent::OnTouched);
    }
}

HashedString TouchComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Touch");
    return name;
}

bool TouchComponent::OnTouched(VEntity* touched, VCollisionInterface*, VCollisionInterface* other,
                               const VCollisionResult*, void*)
{
    TouchComponent* touch = ObjectCast<TouchComponent>(touched);
    if (touch == nullptr || other == nullptr)
    {
        return false;
    }
    // A handle is kept rather than a pointer, as the other object may be gone by the time the
    // touch ends.
    touch->Remember(touched, other->GetHandle());
    return false;
}

void TouchComponent::Remember(VRTTIBase* touched, Handle other)
{
    for (uint32_t i = 0; i < Touching.count; ++i)
    {
        if (Touching[i] == other)
        {
            return;
        }
    }
    // Listed before the delegates run, so a delegate that causes the same touch to be reported
    // again finds it here and does not start a second begin.
    Touching.Add(other);
    OnTouchBegin.Invoke(touched, other, false, false, false);
}

namespace
{
// The other's active primitive when it no longer overlaps ours; the stored
// handle in every other case.
Handle EndHandle(VCollisionInstance* mine, Handle stored)
{
    VRTTIBase* object = stored.Resolve();
    VCollisionComponent* collision = object != nullptr ? ObjectCast<VCollisionComponent>(object) : nullptr;
    VSpatialComponent* spatial = object != nullptr ? ObjectCast<VSpatialComponent>(object) : nullptr;
    // An object that no longer resolves, or lacks one of these components, cannot be tested for
    // overlap, so its stored handle is passed on.
    if (mine == nullptr || collision == nullptr || spatial == nullptr)
    {
        return stored;
    }
    VCollisionInstance* theirs = collision->FindPrimitive(collision->GetActivePrimitiveName());
    if (theirs == nullptr)
    {
        return stored;
    }
    // The primitive's offset is relative to its entity; adding the entity's position gives the
    // place to test.
    VVec3 at = theirs->ScaledOffset();
    at.x += spatial->Current.position.x;
    at.y += spatial->Current.position.y;
    at.z += spatial->Current.position.z;
    VArray<VCollisionResult> contacts;
    if (mine->Overlap(theirs, at, theirs, contacts))
    {
        return stored;
    }
    return theirs->GetHandle();
}
} // namespace

void TouchComponent::PostTick(float, uint8_t groupBits)
{
    if ((groupBits & 2) == 0 || owner == nullptr)
    {
        return;
    }
    VCollisionComponent* collision = ObjectCast<VCollisionComponent>(owner);
    VSpatialComponent* spatial = ObjectCast<VSpatialComponent>(owner);
    if (collision == nullptr || spatial == nullptr)
    {
        return;
    }
    // Taken before any delegate runs, because a delegate may destroy this component and its
    // members must not be read after that.
    const Handle self = GetHandle();
    while (Touching.count > 0)
    {
        const Handle ended = EndHandle(collision->GetActivePrimitive(), Touching[0]);
        // Removed before the delegates run, so one that touches the same object again gets a new
        // entry. The loop reads the count afresh and ends that entry in this pass as well.
        Touching.RemoveAt(0);
        OnTouchEnd.Invoke(owner, ended, false, false, false);
        if (self.Resolve() == nullptr)
        {
            // A delegate destroyed this component.
            return;
        }
    }
}
