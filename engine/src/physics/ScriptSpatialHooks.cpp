// Spatial, collision and physics answers for the script words.
#include "physics/ScriptSpatialHooks.h"

#include "entities/ObjectCast.h"
#include "entities/ScriptWorldHooks.h"
#include "foundation/VArray.h"
#include "physics/CollisionQueries.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionInstance.h"
#include "physics/VCollisionInterface.h"
#include "physics/VCollisionWorld.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VShadowComponent.h"
#include "physics/VSpatialComponent.h"

namespace
{
// Answers script queries and orders by casting the object handed in to the component concerned and
// then reading or changing that component. Where a function returns bool, false means that the
// component, primitive or flag was not found and out is left as it was; true means only that the
// request was carried out. InstallScriptSpatialHooks publishes the functions in the script world
// hooks. SweepPrimitive goes furthest: it runs a trace through the collision world and reduces the
// contacts to one result.
bool CurrentPosition(Handle object, VVec3& out)
{
    const VSpatialComponent* spatial = ObjectCast<VSpatialComponent>(object);
    if (spatial == nullptr)
    {
        return false;
    }
    out = spatial->Current.position;
    return true;
}

void ZeroMovement(Handle object)
{
    if (VSpatialComponent* spatial = ObjectCast<VSpatialComponent>(object))
    {
        spatial->Current.velocity = VVec3();
        spatial->Current.acceleration = VVec3();
        // Comes after the clearing, so that anything the reset reads from Current already has zero
        // velocity and acceleration.
        spatial->ResetHistory();
    }
}

void SetCollisionEnabled(VRTTIBase* object, bool on)
{
    if (VCollisionComponent* collision = ObjectCast<VCollisionComponent>(object))
    {
        collision->SetEnabled(on);
    }
}

bool SweepPrimitive(Handle object, const HashedString* primitive, const VVec3& direction, float length,
                    uint32_t traceFlags, uint32_t filterMask, ScriptSweepResult& out)
{
    VSpatialComponent* spatial = ObjectCast<VSpatialComponent>(object);
    VCollisionComponent* collision = ObjectCast<VCollisionComponent>(object);
    if (spatial == nullptr || collision == nullptr)
    {
        return false;
    }
    // A null name selects the collision component's active primitive.
    VCollisionInstance* prim =
        collision->FindPrimitive(primitive != nullptr ? *primitive : collision->GetActivePrimitiveName());
    if (prim == nullptr)
    {
        return false;
    }
    // Kept between sweeps so that steady use allocates nothing.
    static VArray<VCollisionResult> contacts;
    // The list is shared by all sweeps and must be emptied before each one, since TraceWorld takes
    // a leftover record as an object already hit. A sweep started while another runs would wipe
    // the first one's contacts.
    contacts.SetFixed(true);
    contacts.RemoveAll();
    const VVec3 from = spatial->Current.position;
    // direction is not normalized here, so the distance covered is its length times length: (2, 0,
    // 0) with length 5 moves 10 units along x.
    const VVec3 to(from.x + direction.x * length, from.y + direction.y * length,
                   from.z + direction.z * length);
    const bool clear =
        TraceWorld(from, to, prim, VCollisionWorld::GetInstance(), contacts, &traceFlags, &filterMask);
    out = ScriptSweepResult();
    // A clear trace still leaves its end record in the list, with Time +infinity, so the count
    // alone cannot tell a hit. After a contact the records are in order of happening, which makes
    // contacts[0] the earliest.
    if (!clear && contacts.count != 0)
    {
        out.blocked = true;
        out.time = contacts[0].Time;
        out.hitEntity = ObjectCast<VEntity>(contacts[0].Hit);
    }
    // True says that the sweep ran; whether it met something is in out.blocked.
    return true;
}
// Returns the member's address so that the getter and the setter share one mapping from flag to
// field. A new flag needs a case here only.
bool* PhysicsFlag(VPhysicsComponent& physics, ScriptPhysicsFlag flag)
{
    switch (flag)
    {
        case ScriptPhysicsFlag::Grounded:
            return &physics.bGrounded;
        case ScriptPhysicsFlag::SuppressPhysics:
            return &physics.bSuppressPhysics;
        case ScriptPhysicsFlag::AllowRejump:
            return &physics.bAllowRejump;
        case ScriptPhysicsFlag::PhysicsDisabled:
            return &physics.bPhysicsDisabled;
    }
    // Reached by a value outside the listed flags; both callers turn the null into false.
    return nullptr;
}

bool GetPhysicsFlag(VRTTIBase* object, ScriptPhysicsFlag flag, bool& out)
{
    VPhysicsComponent* physics = ObjectCast<VPhysicsComponent>(object);
    bool* member = physics != nullptr ? PhysicsFlag(*physics, flag) : nullptr;
    if (member == nullptr)
    {
        return false;
    }
    out = *member;
    return true;
}

bool SetPhysicsFlag(VRTTIBase* object, ScriptPhysicsFlag flag, bool on)
{
    VPhysicsComponent* physics = ObjectCast<VPhysicsComponent>(object);
    bool* member = physics != nullptr ? PhysicsFlag(*physics, flag) : nullptr;
    if (member == nullptr)
    {
        return false;
    }
    *member = on;
    return true;
}

void SetShadowLocked(VRTTIBase* object, bool locked)
{
    if (VShadowComponent* shadow = ObjectCast<VShadowComponent>(object))
    {
        shadow->SetLocked(locked);
    }
}

bool MovementSpeed(VRTTIBase* object, float& out)
{
    const VPhysicsComponent* physics = ObjectCast<VPhysicsComponent>(object);
    if (physics == nullptr)
    {
        return false;
    }
    out = physics->MOVEMENT_SPEED;
    return true;
}

bool SetPhysicsConstants(VRTTIBase* object, float footSpeed, float jumpHeight, float jumpTime,
                         float shortJumpScalar, float effectsThreshold)
{
    VPhysicsComponent* physics = ObjectCast<VPhysicsComponent>(object);
    if (physics == nullptr)
    {
        return false;
    }
    physics->SetConstants(footSpeed, jumpHeight, jumpTime, shortJumpScalar, effectsThreshold);
    return true;
}

// True tells only that a physics component was found. Nothing is reported about whether the name
// matched a set.
bool SelectPhysicsConstantSet(VRTTIBase* object, HashedString name)
{
    VPhysicsComponent* physics = ObjectCast<VPhysicsComponent>(object);
    if (physics == nullptr)
    {
        return false;
    }
    physics->SelectConstantSet(name);
    return true;
}

// Works on the primitive itself, so object must be a VCollisionInterface and not merely something
// that owns one.
bool PrimitiveFilter(VRTTIBase* object, uint32_t& out)
{
    VCollisionInterface* primitive = CheckedCast<VCollisionInterface>(object);
    if (primitive == nullptr)
    {
        return false;
    }
    out = primitive->GetFilter();
    return true;
}
} // namespace

// Writes only the entries listed, so those set elsewhere in the same table survive, and a second
// call stores the same pointers again.
void InstallScriptSpatialHooks()
{
    ScriptWorldHooks& hooks = GetScriptWorldHooks();
    hooks.CurrentPosition = &CurrentPosition;
    hooks.ZeroMovement = &ZeroMovement;
    hooks.SetCollisionEnabled = &SetCollisionEnabled;
    hooks.SweepPrimitive = &SweepPrimitive;
    hooks.GetPhysicsFlag = &GetPhysicsFlag;
    hooks.SetPhysicsFlag = &SetPhysicsFlag;
    hooks.MovementSpeed = &MovementSpeed;
    hooks.SetPhysicsConstants = &SetPhysicsConstants;
    hooks.SelectPhysicsConstantSet = &SelectPhysicsConstantSet;
    hooks.PrimitiveFilter = &PrimitiveFilter;
    hooks.SetShadowLocked = &SetShadowLocked;
}
