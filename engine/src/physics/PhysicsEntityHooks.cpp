// The physics component's entity hooks and their "no such component" answers.
#include "physics/PhysicsEntityHooks.h"

// Keeps one table of function pointers and wraps each entry in a call that first tests both the
// entity and the pointer. When either is null the wrapper gives a neutral answer (null, 0, false
// or nothing done), so callers need no tests of their own. The table is read anew on every call,
// so an entry installed or replaced later takes effect at once.
PhysicsEntityHooks& GetPhysicsEntityHooks()
{
    static PhysicsEntityHooks hooks;
    return hooks;
}

namespace physicsentity
{
namespace
{
const PhysicsEntityHooks& Hooks()
{
    return GetPhysicsEntityHooks();
}
} // namespace

VComponent* BasingComponent(VEntity* entity)
{
    return entity != nullptr && Hooks().GetBasingComponent != nullptr ? Hooks().GetBasingComponent(entity) : nullptr;
}

VEntity* Base(VEntity* entity)
{
    return entity != nullptr && Hooks().GetBase != nullptr ? Hooks().GetBase(entity) : nullptr;
}

void Unbase(VEntity* entity)
{
    if (entity != nullptr && Hooks().Unbase != nullptr)
    {
        Hooks().Unbase(entity);
    }
}

float Impart(VEntity* entity)
{
    return entity != nullptr && Hooks().GetImpart != nullptr ? Hooks().GetImpart(entity) : 0.0f;
}

bool IsHealthFrozen(VEntity* entity)
{
    return entity != nullptr && Hooks().IsHealthFrozen != nullptr && Hooks().IsHealthFrozen(entity);
}

void CancelKnockbackOnWall(VEntity* entity, const VCollisionResult& contact)
{
    if (entity != nullptr && Hooks().CancelKnockbackOnWall != nullptr)
    {
        Hooks().CancelKnockbackOnWall(entity, contact);
    }
}

// The wrapper itself does not write out: with a null entity or entry it keeps the caller's value.
bool NumberDatum(VEntity* entity, HashedString name, float& out)
{
    return entity != nullptr && Hooks().GetNumberDatum != nullptr && Hooks().GetNumberDatum(entity, name, out);
}
} // namespace physicsentity
