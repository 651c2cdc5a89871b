// What collision asks of entity components that are not built yet (facing,
// basing, physics, AI, the player). Each hook answers "the entity has no such
// component" until the subsystem that owns the component installs its own.
// Main thread only.
#pragma once

#include "foundation/VVec3.h"

class VCollisionOwner;
class VEntity;

struct CollisionEntityHooks
{
    // Asked for an entity without a VSpatialComponent (test owners); null
    // when it has none.
    VCollisionOwner* (*GetCollisionOwner)(VEntity* entity) = nullptr;
    // The facing component's mirror vector, (-1, 1, 1) or (1, 1, 1); false
    // when the entity has no facing component.
    bool (*GetMirrorScale)(VEntity* entity, VVec3& out) = nullptr;
    // Both entities have basing components and entity is based on base.
    bool (*IsBasedOn)(VEntity* entity, VEntity* base) = nullptr;
    // The entity's physics component is dropping through platforms.
    bool (*IsDroppingThrough)(VEntity* entity) = nullptr;
    // The hint-geometry rules: the entity has AI and physics components and
    // its AI does not ignore the hint (edges also need it grounded now or in
    // the previous step).
    bool (*HintEdgeBlocks)(VEntity* entity) = nullptr;
    bool (*HintWallBlocks)(VEntity* entity) = nullptr;
    // The entity is the player.
    bool (*IsPlayer)(VEntity* entity) = nullptr;
};

// The installed hooks (all null at start); a subsystem sets its own entries.
CollisionEntityHooks& GetCollisionEntityHooks();

namespace collisionentity
{
VCollisionOwner* CollisionOwner(VEntity* entity);
VVec3 MirrorScale(VEntity* entity);
bool IsBasedOn(VEntity* entity, VEntity* base);
bool IsDroppingThrough(VEntity* entity);
bool HintEdgeBlocks(VEntity* entity);
bool HintWallBlocks(VEntity* entity);
bool IsPlayer(VEntity* entity);
// Whether the entity carries a component of the named class.
bool HasComponentNamed(VEntity* entity, const char* className);
} // namespace collisionentity
