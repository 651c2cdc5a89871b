// The spatial step's entity hooks and their "no such component" answers.
#include "physics/SpatialEntityHooks.h"

// Holds the one table through which the spatial step reaches the physics and basing components,
// and wraps its entries in calls that can be made without testing them. Most wrappers do nothing
// or answer false or 0 when the entity or the entry is null; AllowContact instead permits the
// contact when its entry is null. TakeBounce does more than forward, since it also uses up one
// bounce from the count the hook points to.
SpatialEntityHooks& GetSpatialEntityHooks()
{
    static SpatialEntityHooks hooks;
    return hooks;
}

namespace spatialentity
{
namespace
{
const SpatialEntityHooks& Hooks()
{
    return GetSpatialEntityHooks();
}
} // namespace

bool HasPhysics(VEntity* entity)
{
    return entity != nullptr && Hooks().HasPhysics != nullptr && Hooks().HasPhysics(entity);
}

void BeginTick(VEntity* entity)
{
    if (entity != nullptr && Hooks().BeginTick != nullptr)
    {
        Hooks().BeginTick(entity);
    }
}

void UpdateGrounding(VEntity* entity)
{
    if (entity != nullptr && Hooks().UpdateGrounding != nullptr)
    {
        Hooks().UpdateGrounding(entity);
    }
}

void Land(VEntity* entity, const VCollisionResult& contact)
{
    if (entity != nullptr && Hooks().Land != nullptr)
    {
        Hooks().Land(entity, contact);
    }
}

void HitWall(VEntity* entity, const VCollisionResult& contact)
{
    if (entity != nullptr && Hooks().HitWall != nullptr)
    {
        Hooks().HitWall(entity, contact);
    }
}

void OnContact(VEntity* entity, VCollisionResult& contact)
{
    if (entity != nullptr && Hooks().OnContact != nullptr)
    {
        Hooks().OnContact(entity, contact);
    }
}

// Entities are not tested here, so an installed hook receives null ones as they are.
bool AllowContact(VEntity* entity, VEntity* other)
{
    return Hooks().AllowContact == nullptr || Hooks().AllowContact(entity, other);
}

bool SuppressesPhysics(VEntity* entity)
{
    return entity != nullptr && Hooks().SuppressesPhysics != nullptr && Hooks().SuppressesPhysics(entity);
}

bool WalksOnGround(VEntity* entity)
{
    return entity != nullptr && Hooks().WalksOnGround != nullptr && Hooks().WalksOnGround(entity);
}

bool TakeBounce(VEntity* entity, float& dampening)
{
    // Null stands for no entity, no entry or no physics component; all three end as no bounce.
    int32_t* remaining =
        entity != nullptr && Hooks().BounceRemaining != nullptr ? Hooks().BounceRemaining(entity) : nullptr;
    if (remaining == nullptr || *remaining == 0)
    {
        return false;
    }
    // The count is changed in place through the hook's pointer. Starting at 2, two calls answer
    // true and leave 0, and the third answers false; -1 is never decreased and bounces every time.
    if (*remaining > 0)
    {
        --*remaining;
    }
    // Without an entry the factor is 1. dampening is written only when a bounce is taken, so
    // callers must not read it after false.
    dampening = Hooks().BounceDampening != nullptr ? Hooks().BounceDampening(entity) : 1.0f;
    return true;
}

uint32_t BasingRoles(VEntity* entity)
{
    return entity != nullptr && Hooks().BasingRoles != nullptr ? Hooks().BasingRoles(entity) : 0u;
}

// Both entities must exist; a null base does not release the child but leaves its basing
// unchanged.
void BaseOn(VEntity* child, VEntity* base)
{
    if (child != nullptr && base != nullptr && Hooks().BaseOn != nullptr)
    {
        Hooks().BaseOn(child, base);
    }
}

bool IsHardAttached(VEntity* entity)
{
    return entity != nullptr && Hooks().IsHardAttached != nullptr && Hooks().IsHardAttached(entity);
}

// The wrapper does not clear out, so a caller reusing a list must empty it first.
void CollectCarried(VEntity* entity, VArray<Handle>& out)
{
    if (entity != nullptr && Hooks().CollectCarried != nullptr)
    {
        Hooks().CollectCarried(entity, out);
    }
}

void InvokeCarryCallbacks(VEntity* entity)
{
    if (entity != nullptr && Hooks().InvokeCarryCallbacks != nullptr)
    {
        Hooks().InvokeCarryCallbacks(entity);
    }
}
} // namespace spatialentity
