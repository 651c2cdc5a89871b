// What collision asks of the facing, basing, physics and AI components and
// of the game (the player). The AI lives in the behaviours library above
// physics, which installs the hint rules (RegisterHealthComponents); the
// others are installed by RegisterPhysicsComponents. Tests may stand in for
// any entry; a null one answers "the entity has no such component". Main
// thread only.
#pragma once

#include "foundation/VVec3.h"

class VCollisionOwner;
class VEntity;

struct CollisionEntityHooks
{
    // Asked for an entity without a VSpatialComponent, whose spatial
    // component is the only owner the engine has: a seam for test owners,
    // null in the engine.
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
