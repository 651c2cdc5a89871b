// What the spatial step asks of the physics and basing components, through
// entries that RegisterPhysicsComponents installs (InstallPhysicsHooks,
// RegisterWorldComponents) and tests may stand in for. A null entry answers
// "the entity has no such component". Main thread only.
#pragma once

#include "foundation/Handle.h"
#include "foundation/VArray.h"

#include <cstdint>

class VEntity;
struct VCollisionResult;

// Basing roles (BasingRoles).
constexpr uint32_t kBasingRoleChild = 1;  // may be based on another entity
constexpr uint32_t kBasingRoleParent = 2; // others may be based on it

struct SpatialEntityHooks
{
    // --- physics component ---
    // The entity has a physics component.
    bool (*HasPhysics)(VEntity* entity) = nullptr;
    // Around a move's sweep.
    void (*BeginTick)(VEntity* entity) = nullptr;
    void (*UpdateGrounding)(VEntity* entity) = nullptr;
    void (*Land)(VEntity* entity, const VCollisionResult& contact) = nullptr;
    void (*HitWall)(VEntity* entity, const VCollisionResult& contact) = nullptr;
    // Told of every contact a sweep accepts; may rewrite its Normal.
    void (*OnContact)(VEntity* entity, VCollisionResult& contact) = nullptr;
    // Whether the other entity's physics lets the two base on each other;
    // true when it has none.
    bool (*AllowContact)(VEntity* entity, VEntity* other) = nullptr;
    // "bSuppressPhysics": no landing or wall hits.
    bool (*SuppressesPhysics)(VEntity* entity) = nullptr;
    // Not sliding and grounded in the previous step ("bSliding" clear,
    // "bOldGrounded" set).
    bool (*WalksOnGround)(VEntity* entity) = nullptr;
    // The bounce count "Remaining" (null without a physics component) and
    // the factor "Dampening".
    int32_t* (*BounceRemaining)(VEntity* entity) = nullptr;
    float (*BounceDampening)(VEntity* entity) = nullptr;

    // --- basing component ---
    // kBasingRole* bits; 0 without a basing component.
    uint32_t (*BasingRoles)(VEntity* entity) = nullptr;
    // Bases child on base (refusals are the basing component's matter).
    void (*BaseOn)(VEntity* child, VEntity* base) = nullptr;
    // The entity is hard-attached to its base.
    bool (*IsHardAttached)(VEntity* entity) = nullptr;
    // Appends the handles of the entities the entity carries, in order.
    void (*CollectCarried)(VEntity* entity, VArray<Handle>& out) = nullptr;
    // After the carrying step moved the entity.
    void (*InvokeCarryCallbacks)(VEntity* entity) = nullptr;
};

// The installed hooks (all null at start); a subsystem sets its own entries.
SpatialEntityHooks& GetSpatialEntityHooks();

namespace spatialentity
{
bool HasPhysics(VEntity* entity);
void BeginTick(VEntity* entity);
void UpdateGrounding(VEntity* entity);
void Land(VEntity* entity, const VCollisionResult& contact);
void HitWall(VEntity* entity, const VCollisionResult& contact);
void OnContact(VEntity* entity, VCollisionResult& contact);
bool AllowContact(VEntity* entity, VEntity* other);
bool SuppressesPhysics(VEntity* entity);
bool WalksOnGround(VEntity* entity);
// When the count is not 0: a positive count is decreased, dampening receives
// "Dampening" and the answer is true (a negative count never runs out).
bool TakeBounce(VEntity* entity, float& dampening);
uint32_t BasingRoles(VEntity* entity);
void BaseOn(VEntity* child, VEntity* base);
bool IsHardAttached(VEntity* entity);
void CollectCarried(VEntity* entity, VArray<Handle>& out);
void InvokeCarryCallbacks(VEntity* entity);
} // namespace spatialentity
