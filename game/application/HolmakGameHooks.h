// HolmakGameHooks: what the game object needs of the game libraries above
// it (world, player, items, flow, menus). Those libraries fill the entries at
// the program's start, before the run loop; the game object asks them at the
// steps that need them. An empty entry means "not there yet": the step then
// does what the engine does, or nothing.
#pragma once

#include "entities/EntityHookLists.h"
#include "foundation/Handle.h"
#include "foundation/HashedString.h"
#include "foundation/VString.h"

#include <cstdint>

class HolmakGame;
class VEntity;
class VMenu;
class VParamProvider;
class VSequence;
struct DamageEvent;

// What the speed-run overlay shows of the player's splits.
struct HolmakSplitTimes
{
    float current[6] = {};
    float record[6] = {};
    float playTime = 0.0f;
    float recordTime = 0.0f;
};

// Where a quick start goes, from the command line's four words.
struct HolmakQuickStartPlace
{
    HashedString campaign;
    HashedString map;
    int32_t roomX = 0;
    int32_t roomY = 0;
};

struct HolmakGameHooks
{
    // Registered in preinit after the engine's, in this order (the render
    // path word "holtarget" goes between the condition handler and the
    // damage hook).
    ObjectFactoryList::Factory objectFactory = nullptr;
    ComponentFactoryList::Factory componentFactory = nullptr;
    CommandHandlerList::Hook commandHandler = nullptr;
    ConditionHandlerList::Hook conditionHandler = nullptr;
    bool (*damageHook)(DamageEvent&, bool, bool, bool, bool) = nullptr;

    // The game's world: made at the end of init, after the render set-up,
    // and dropped at shutdown (and with the game object) before the engine's
    // teardown. Dropping twice does nothing.
    void (*createWorld)(HolmakGame& game) = nullptr;
    void (*destroyWorld)(HolmakGame& game) = nullptr;

    // The world entity's components.
    // The current map and room of the entity's world component; false when
    // it has none.
    bool (*getCurrentRoom)(VEntity& world, HashedString& map, int32_t& x, int32_t& y) = nullptr;
    // The entity carries a world component.
    bool (*hasWorldComponent)(VEntity& entity) = nullptr;
    // Adds a dynamic-entity record unless one exists.
    void (*addDynamicRecord)(VEntity& world, HashedString definition, uint32_t guid, bool flag, HashedString map,
                             int32_t roomX, int32_t roomY) = nullptr;
    // Empties (and deletes) the dynamic-entity record map.
    void (*clearDynamicRecords)(VEntity& world) = nullptr;
    // The checkpoint the world record names (null handle: none); false when
    // the entity has no world component.
    bool (*setNextCheckpoint)(VEntity& world, Handle checkpoint) = nullptr;
    // The entity is the side-view player (checkpoints are taken only for it).
    bool (*isSideViewPlayer)(VEntity& entity) = nullptr;
    // Queues the level title card that starts or continues a run (a play
    // time below 0 carries none).
    void (*startLevelTitleCard)(bool reseed, float playTime, bool loadCheckpoint) = nullptr;
    // A debug start's priority; false when the entity has no debug start.
    bool (*getDebugStartPriority)(VEntity& entity, int32_t& priority) = nullptr;

    // The player library's kill of the side-view player (source, damage
    // type): false when the entity is no side-view player (the overworld's
    // map player), which is left alone.
    bool (*killPlayer)(VEntity& player, Handle source, HashedString damageType) = nullptr;
    // The world library's part of a reload's teardown: room entities, the
    // world map's dynamic state, the session and loot entities and the
    // world's locations.
    void (*tearDownWorldForLoad)(HolmakGame& game) = nullptr;

    // Quick start: the first entry of the character list (definition, map
    // definition); false without one.
    bool (*readFirstCharacter)(VString& definition, VString& mapDefinition) = nullptr;
    // Sets the next location, goes there with the reason "QuickStart",
    // places the player at the first entry point and resets the player.
    void (*quickStartAt)(HolmakGame& game, const HolmakQuickStartPlace& place) = nullptr;

    // The start-up sequences (logo intros and the game's intro), queued in
    // order through VBaseGame::QueueStartupSequence.
    void (*queueStartupSequences)(HolmakGame& game) = nullptr;

    // The frame hooks' view of the player's progress components.
    // The play time in seconds; false without a play-time component.
    bool (*readPlayTime)(VEntity& player, float& seconds) = nullptr;
    // The split times; false without a splits component.
    bool (*readSplits)(VEntity& player, HolmakSplitTimes& out) = nullptr;

    // The tile world and the world entity's locations.
    // Re-applies the saved destroyed cells of the current room (every fixed step).
    void (*reapplyDestroyedTiles)(HolmakGame& game) = nullptr;
    // Clears the per-room dynamic lists and hides the dynamic layers.
    void (*resetWorldDynamicState)(HolmakGame& game) = nullptr;
    // Resets the world component's current and next locations.
    void (*clearWorldLocations)(VEntity& world) = nullptr;

    // The tile layers of the world entities (world library).
    // The unit sprite quad the render set-up keeps as "SpriteTemplate";
    // null: no template.
    VParamProvider* (*createSpriteTemplate)() = nullptr;
    // Builds the listed tile layers (all three for count 0) of the room
    // loaded last, on the world entity and then on the dynamic world entity.
    void (*buildRoomLayers)(HolmakGame& game, const int32_t* layers, int32_t count) = nullptr;
    // Hides both meshes of every tile layer of a world entity of either
    // kind; another entity is left alone.
    void (*hideWorldMeshes)(VEntity& entity) = nullptr;

    // The demo mode's idle menu with its countdown (mode, seconds).
    VMenu* (*createDemoIdleMenu)(int32_t mode, float seconds) = nullptr;

    // The game's menus; null entries leave the engine's.
    VMenu* (*createTitleMenu)() = nullptr;
    VMenu* (*createOptionsMenu)() = nullptr;
    VMenu* (*createAudioMenu)() = nullptr;
    VMenu* (*createGameOptionsMenu)() = nullptr;

    // The one table; tests reset it with Reset.
    static HolmakGameHooks& Get();
    static void Reset();
};
