// The entity hooks of collision and their "no such component" answers.
#include "physics/CollisionEntityHooks.h"

#include "entities/VEntity.h"
#include "physics/VSpatialComponent.h"

// Answers collision's questions about entities, mostly through one shared table of function
// pointers that other subsystems fill. The wrappers test both the entity and the table entry
// before calling, so a question asked before installation gets a neutral answer: no owner, a scale
// of one, or false.
CollisionEntityHooks& GetCollisionEntityHooks()
{
    static CollisionEntityHooks hooks;
    return hooks;
}

namespace collisionentity
{
VCollisionOwner* CollisionOwner(VEntity* entity)
{
    // The spatial component wins; the hook is asked just when the entity has none.
    if (VSpatialComponent* spatial = entity != nullptr ? entity->GetComponent<VSpatialComponent>() : nullptr)
    {
        return spatial;
    }
    const CollisionEntityHooks& hooks = GetCollisionEntityHooks();
    return entity != nullptr && hooks.GetCollisionOwner != nullptr ? hooks.GetCollisionOwner(entity)
                                                                   : nullptr;
}

VVec3 MirrorScale(VEntity* entity)
{
    VVec3 scale(1.0f, 1.0f, 1.0f);
    const CollisionEntityHooks& hooks = GetCollisionEntityHooks();
    if (entity != nullptr && hooks.GetMirrorScale != nullptr)
    {
        // The hook writes to a local, so one that touches its output and then returns false still
        // leaves the scale at one.
        VVec3 mirror;
        if (hooks.GetMirrorScale(entity, mirror))
        {
            scale = mirror;
        }
    }
    return scale;
}

// The order matters: entity is the one resting on base, not the reverse.
bool IsBasedOn(VEntity* entity, VEntity* base)
{
    const CollisionEntityHooks& hooks = GetCollisionEntityHooks();
    return entity != nullptr && base != nullptr && hooks.IsBasedOn != nullptr &&
           hooks.IsBasedOn(entity, base);
}

bool IsDroppingThrough(VEntity* entity)
{
    const CollisionEntityHooks& hooks = GetCollisionEntityHooks();
    return entity != nullptr && hooks.IsDroppingThrough != nullptr && hooks.IsDroppingThrough(entity);
}

bool HintEdgeBlocks(VEntity* entity)
{
    const CollisionEntityHooks& hooks = GetCollisionEntityHooks();
    return entity != nullptr && hooks.HintEdgeBlocks != nullptr && hooks.HintEdgeBlocks(entity);
}

bool HintWallBlocks(VEntity* entity)
{
    const CollisionEntityHooks& hooks = GetCollisionEntityHooks();
    return entity != nullptr && hooks.HintWallBlocks != nullptr && hooks.HintWallBlocks(entity);
}

bool IsPlayer(VEntity* entity)
{
    const CollisionEntityHooks& hooks = GetCollisionEntityHooks();
    return entity != nullptr && hooks.IsPlayer != nullptr && hooks.IsPlayer(entity);
}

// The name is turned into a type id at each call; code that asks often should keep the id, as
// BasingTypeId does.
bool HasComponentNamed(VEntity* entity, const char* className)
{
    return entity != nullptr && entity->FindComponent(VRTTIBase::TypeIdOfName(className)) != nullptr;
}
} // namespace collisionentity
