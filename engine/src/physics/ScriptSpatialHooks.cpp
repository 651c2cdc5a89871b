// Spatial and collision answers for the script words.
#include "physics/ScriptSpatialHooks.h"

#include "entities/ObjectCast.h"
#include "entities/ScriptWorldHooks.h"
#include "foundation/VArray.h"
#include "physics/CollisionQueries.h"
#include "physics/VCollisionComponent.h"
#include "physics/VCollisionInstance.h"
#include "physics/VCollisionWorld.h"
#include "physics/VSpatialComponent.h"

namespace
{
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
    VCollisionInstance* prim =
        collision->FindPrimitive(primitive != nullptr ? *primitive : collision->GetActivePrimitiveName());
    if (prim == nullptr)
    {
        return false;
    }
    // Kept between sweeps so that steady use allocates nothing.
    static VArray<VCollisionResult> contacts;
    contacts.SetFixed(true);
    contacts.RemoveAll();
    const VVec3 from = spatial->Current.position;
    const VVec3 to(from.x + direction.x * length, from.y + direction.y * length,
                   from.z + direction.z * length);
    const bool clear =
        TraceWorld(from, to, prim, VCollisionWorld::GetInstance(), contacts, &traceFlags, &filterMask);
    out = ScriptSweepResult();
    if (!clear && contacts.count != 0)
    {
        out.blocked = true;
        out.time = contacts[0].Time;
        out.hitEntity = ObjectCast<VEntity>(contacts[0].Hit);
    }
    return true;
}
} // namespace

void InstallScriptSpatialHooks()
{
    ScriptWorldHooks& hooks = GetScriptWorldHooks();
    hooks.CurrentPosition = &CurrentPosition;
    hooks.ZeroMovement = &ZeroMovement;
    hooks.SetCollisionEnabled = &SetCollisionEnabled;
    hooks.SweepPrimitive = &SweepPrimitive;
}
