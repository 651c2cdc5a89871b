// PlayerHooks: what the players need of components and sequences that other
// game libraries build (climbing, crouching, swimming, lives, play time, the
// event lock, combat, titles, background music, doors, contact rules, the
// transition memory, the world layer meshes, the transition and death
// sequences, the inventory dialog). Each library fills its entries at the
// program's start. An empty entry means "the entity has no such component"
// (or "there is no such sequence"): the step that needs it does nothing.
// Entries that take an entity answer false when it lacks the component.
#pragma once

#include "behaviours/VDialogProviderComponent.h"
#include "foundation/Handle.h"
#include "foundation/HashedString.h"
#include "foundation/VString.h"
#include "foundation/VVec3.h"

#include <cstdint>

class VCollisionInterface;
class VEntity;

struct PlayerHooks
{
    // --- climbing and crouching ---
    bool (*isClimbing)(VEntity& entity, bool& climbing) = nullptr;
    // A grab of a ladder; grabbed tells whether it took.
    bool (*tryGrabLadder)(VEntity& entity, bool downward, bool& grabbed) = nullptr;
    bool (*stopClimbing)(VEntity& entity) = nullptr;
    bool (*updateClimb)(VEntity& entity, float dt) = nullptr;
    // 0 standing, 1 crouching, 2 looking up.
    bool (*crouchState)(VEntity& entity, int32_t& state) = nullptr;
    bool (*setCrouchState)(VEntity& entity, int32_t state) = nullptr;

    // --- swimming ---
    // A water, toxic or water-exit contact: the swim component's own rule.
    bool (*swimTileContact)(VEntity& entity, HashedString surface) = nullptr;
    // A kill leaves no water state: InWaterTile and RegionUnderwater cleared.
    bool (*swimClearForKill)(VEntity& entity) = nullptr;
    bool (*swimApplyWaterPhysics)(VEntity& entity) = nullptr;
    bool (*swimUpdateWaterState)(VEntity& entity) = nullptr;

    // --- lives, play time, event lock ---
    bool (*resetLives)(VEntity& entity) = nullptr;
    bool (*takeLife)(VEntity& entity) = nullptr;
    bool (*setPlayTime)(VEntity& entity, float seconds) = nullptr;
    // The world entity's lock count; false without an event lock.
    bool (*eventLockCount)(VEntity& world, int32_t& count) = nullptr;
    // Takes one lock off; false without an event lock or none held.
    bool (*releaseEventLock)(VEntity& world) = nullptr;

    // --- combat, contact rules ---
    bool (*hasCombat)(VEntity& entity) = nullptr;
    bool (*setCombatTarget)(VEntity& entity, Handle target) = nullptr;
    bool (*fireCausedDamage)(VEntity& attacker, VEntity& victim) = nullptr;
    // The root instigator to credit for what the entity does.
    Handle (*findDamageInstigator)(VEntity& entity) = nullptr;
    // A contact component with bSuppressContactDamage set.
    bool (*suppressesContactDamage)(VEntity& entity) = nullptr;

    // --- music, doors, transitions, world meshes ---
    bool (*clearBackgroundMusic)(VEntity& entity) = nullptr;
    bool (*setDoorSweep)(VEntity& entity, HashedString primitive, uint32_t mask) = nullptr;
    bool (*drawDoorPrompt)(VEntity& entity) = nullptr;
    void (*ensureDoorSearch)() = nullptr;
    bool (*rememberTransitionPosition)(VEntity& entity, const VVec3& position) = nullptr;
    bool (*rememberedTransitionPosition)(VEntity& entity, VVec3& position) = nullptr;
    void (*swapLayerMeshes)() = nullptr;

    // --- the tile world ---
    // The object is the tile grid's collision object.
    bool (*isTileGrid)(VCollisionInterface* object) = nullptr;
    // Queues the crumbling tiles under a box (centre, half-size).
    void (*triggerCrumblingTiles)(const VVec3& centre, const VVec3& halfSize) = nullptr;

    // --- the game's music object and dialog events ---
    void (*playDeathFanfare)() = nullptr;
    // The game's dialog event (1 back, 2 confirmed, 3 up, 4 down, 0 status).
    void (*dialogEvent)(int32_t code) = nullptr;

    // --- sequences ---
    void (*startRoomTransitionPan)(int32_t kind, const VVec3& pan, int32_t stepX, int32_t stepY) = nullptr;
    void (*startLocationTransition)(HashedString map, int32_t roomX, int32_t roomY, HashedString entry) = nullptr;
    void (*startLoadLocation)(HashedString map, int32_t roomX, int32_t roomY, HashedString entry) = nullptr;
    void (*startLevelCompleteOutro)(HashedString map, bool flag) = nullptr;
    void (*startDeathSequence)(Handle player) = nullptr;

    // --- attacks, throws, items, elevators, doors ---
    bool (*isAttacking)(VEntity& entity, bool& attacking) = nullptr;
    bool (*isInAttackCooldown)(VEntity& entity, bool& cooling) = nullptr;
    // The attachment informant's throw state.
    bool (*isThrowing)(VEntity& entity, bool& throwing) = nullptr;
    bool (*setNextThrow)(VEntity& entity, Handle owner, const VString& definition, int32_t direction) = nullptr;
    bool (*setThrowCounter)(VEntity& entity, HashedString counter, int32_t cost) = nullptr;
    // The definition of the first item at an equipment location ("Primary",
    // "Secondary"); false when the location holds none.
    bool (*firstEquippedItem)(VEntity& entity, HashedString location, VString& definition) = nullptr;
    // The base is an elevator carrying the player outside its span: the
    // centring input.
    bool (*isElevator)(VEntity& base) = nullptr;
    bool (*elevatorCentering)(VEntity& base, VEntity& rider, float& x) = nullptr;
    bool (*findDoorTarget)(VEntity& entity) = nullptr;
    bool (*frobDoor)(VEntity& entity, bool& entered) = nullptr;
    bool (*isAtLadderTop)(VEntity& entity, bool& atTop) = nullptr;

    // --- the inventory listing dialog ---
    VDialogCallbackFn buildPlayerInventoryDialog = nullptr;

    static PlayerHooks& Get();
    static void Reset();
};
