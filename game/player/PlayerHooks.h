// PlayerHooks: what the players need of components and sequences that other
// game libraries build (the tile world, the transition and death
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
    // --- world meshes ---
    void (*swapLayerMeshes)() = nullptr;

    // --- the tile world ---
    // The object is the tile grid's collision object.
    bool (*isTileGrid)(VCollisionInterface* object) = nullptr;
    // Queues the crumbling tiles under a box (centre, half-size).
    void (*triggerCrumblingTiles)(const VVec3& centre, const VVec3& halfSize) = nullptr;
    // The tile kind of a cell (8 x 8 world units) of the current room,
    // wrapping into its neighbours; false when there is no tile world. The
    // player library fills these two with the world map's.
    bool (*tileCollision)(int32_t cellX, int32_t cellY, int32_t& kind) = nullptr;
    // Breaks the destructible tiles under a box (centre, half extents).
    void (*destroyTilesInBox)(float centreX, float centreY, float halfX, float halfY) = nullptr;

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

    // --- equipment ---
    // The definition of the first item at an equipment location ("Primary",
    // "Secondary"); false when the location holds none.
    bool (*firstEquippedItem)(VEntity& entity, HashedString location, VString& definition) = nullptr;

    // --- the inventory listing dialog ---
    VDialogCallbackFn buildPlayerInventoryDialog = nullptr;

    static PlayerHooks& Get();
    static void Reset();
};
