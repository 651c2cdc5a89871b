// What the physics component asks of the basing, health and data
// components. Health lives in the behaviours library above physics, which
// installs its entries (RegisterHealthComponents) so that physics need not
// include it; the basing entries are the world components'
// (RegisterWorldComponents), the data entry InstallPhysicsHooks'. Tests may
// stand in for any entry; a null one answers "the entity has no such
// component". Main thread only.
#pragma once

#include "foundation/HashedString.h"

class VComponent;
class VEntity;
struct VCollisionResult;

struct PhysicsEntityHooks
{
    // --- basing component ---
    // The entity's basing component; null without one.
    VComponent* (*GetBasingComponent)(VEntity* entity) = nullptr;
    // The entity the entity is based on; null when unbased.
    VEntity* (*GetBase)(VEntity* entity) = nullptr;
    void (*Unbase)(VEntity* entity) = nullptr;
    // The "Impart" factor of the entity's basing component; 0 without one.
    float (*GetImpart)(VEntity* entity) = nullptr;

    // --- health component ---
    // The governing health component (the entity's own, or the base's for a
    // weak point attached to a base) is frozen.
    bool (*IsHealthFrozen)(VEntity* entity) = nullptr;
    // Hands a wall contact to the governing health component's knockback.
    void (*CancelKnockbackOnWall)(VEntity* entity, const VCollisionResult& contact) = nullptr;

    // --- data component ---
    // A datum of the entity read as a number; false when absent.
    bool (*GetNumberDatum)(VEntity* entity, HashedString name, float& out) = nullptr;
};

// The installed hooks (all null at start); a subsystem sets its own entries.
PhysicsEntityHooks& GetPhysicsEntityHooks();

namespace physicsentity
{
VComponent* BasingComponent(VEntity* entity);
VEntity* Base(VEntity* entity);
void Unbase(VEntity* entity);
float Impart(VEntity* entity);
bool IsHealthFrozen(VEntity* entity);
void CancelKnockbackOnWall(VEntity* entity, const VCollisionResult& contact);
bool NumberDatum(VEntity* entity, HashedString name, float& out);
} // namespace physicsentity
