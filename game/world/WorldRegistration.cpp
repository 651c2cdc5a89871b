// The world library's start-up registrations and game hooks.
#include "game/world/WorldRegistration.h"

#include "entities/EntityHookLists.h"
#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/application/HolmakGame.h"
#include "game/application/GameObjectFactory.h"
#include "game/application/HolmakGameHooks.h"
#include "game/application/IdleComponent.h"
#include "game/application/SeedComponent.h"
#include "game/world/DynEntRecComponent.h"
#include "game/world/ProgressComponents.h"
#include "game/world/StateComponents.h"
#include "game/world/HolmakWorld.h"
#include "game/world/WorldComponent.h"
#include "game/world/DynWorldEntity.h"
#include "game/world/TileKinds.h"
#include "game/world/WorldEntity.h"
#include "game/world/WorldMeshRenderable.h"
#include "entities/EntitySpawning.h"
#include "physics/VSpatialComponent.h"

namespace
{
// Walks the table from the top and stops at the first entry whose hashed name equals the one asked
// for. Each maker goes through GetOrAddComponent instead of building a component itself. An
// unknown name gives null, which CreateWorldComponentByName passes straight on to its own caller.
VComponent* CreateProgressComponentByName(VEntity& entity, HashedString name)
{
    using Maker = VComponent* (*)(VEntity&);
    struct Entry
    {
        const char* name;
        Maker make;
    };
    // The lambdas capture nothing, so each converts to the plain function pointer that Maker
    // names. A further component needs only a new row here, since the loop below takes its bounds
    // from the array.
    static const Entry entries[] = {
        {"Lives", [](VEntity& e) -> VComponent* { return e.GetOrAddComponent<LivesComponent>(); }},
        {"PlayTime", [](VEntity& e) -> VComponent* { return e.GetOrAddComponent<PlayTimeComponent>(); }},
        {"Splits", [](VEntity& e) -> VComponent* { return e.GetOrAddComponent<SplitsComponent>(); }},
        {"NewGamePlus", [](VEntity& e) -> VComponent* { return e.GetOrAddComponent<NewGamePlusComponent>(); }},
        {"EventLock", [](VEntity& e) -> VComponent* { return e.GetOrAddComponent<EventLockComponent>(); }},
        {"Hidden", [](VEntity& e) -> VComponent* { return e.GetOrAddComponent<HiddenComponent>(); }},
        {"Unmade", [](VEntity& e) -> VComponent* { return e.GetOrAddComponent<UnmadeComponent>(); }},
        {"Seed", [](VEntity& e) -> VComponent* { return e.GetOrAddComponent<SeedComponent>(); }},
        {"Idle", [](VEntity& e) -> VComponent* { return e.GetOrAddComponent<IdleComponent>(); }},
    };
    for (const Entry& entry : entries)
    {
        // The table holds plain text, so the entry's name is hashed here at each comparison before
        // it can be matched with the HashedString passed in.
        if (name == HashedString::FromText(entry.name))
        {
            return entry.make(entity);
        }
    }
    return nullptr;
}

// Writes only the pending location, NextLoc; CurrentLoc is left alone here. False means the entity
// has no WorldComponent and nothing was stored.
bool SetNextCheckpoint(VEntity& entity, Handle checkpoint)
{
    WorldComponent* world = entity.GetComponent<WorldComponent>();
    if (world == nullptr)
    {
        return false;
    }
    world->NextLoc.Checkpoint = checkpoint;
    return true;
}

// Tries the two world components first and leaves the other names to the progress table. A null
// result covers both a null entity and a name found in neither place.
VComponent* CreateWorldComponentByName(VEntity* entity, HashedString name)
{
    // Function-local statics: both names are hashed on the first call and only compared after
    // that.
    static const HashedString world = HashedString::FromText("World");
    static const HashedString records = HashedString::FromText("DynEntRec");
    // Has to come before the last line of the function, which dereferences the entity to pass it
    // on as a reference.
    if (entity == nullptr)
    {
        return nullptr;
    }
    if (name == world)
    {
        return entity->GetOrAddComponent<WorldComponent>();
    }
    if (name == records)
    {
        return entity->GetOrAddComponent<DynEntRecComponent>();
    }
    return CreateProgressComponentByName(*entity, name);
}

void CreateWorld(HolmakGame& game)
{
    HolmakWorld::CreateFor(game);
}

void DestroyWorld(HolmakGame& game)
{
    HolmakWorld* world = HolmakWorld::Get();
    // Only the game that owns the current world may destroy it. A call with another game, or when
    // there is no world, changes nothing.
    if (world != nullptr && &world->GetGame() == &game)
    {
        HolmakWorld::Destroy();
    }
}

// All three outputs are written together, and only when the result is true; on false the caller's
// variables keep what they held.
bool GetCurrentRoom(VEntity& entity, HashedString& map, int32_t& x, int32_t& y)
{
    const WorldComponent* world = entity.GetComponent<WorldComponent>();
    if (world == nullptr)
    {
        return false;
    }
    map = world->CurrentLoc.Map;
    x = world->CurrentLoc.RoomX;
    y = world->CurrentLoc.RoomY;
    return true;
}

bool HasWorldComponent(VEntity& entity)
{
    return entity.GetComponent<WorldComponent>() != nullptr;
}

// The caller supplies the map and room, while the campaign comes from the entity's own current
// location. The two components are not equally needed: without DynEntRecComponent the call does
// nothing, but without WorldComponent the record is still added, under a default HashedString as
// its campaign.
void AddDynamicRecord(VEntity& entity, HashedString definition, uint32_t guid, bool flag, HashedString map,
                      int32_t roomX, int32_t roomY)
{
    DynEntRecComponent* records = entity.GetComponent<DynEntRecComponent>();
    const WorldComponent* world = entity.GetComponent<WorldComponent>();
    if (records == nullptr)
    {
        return;
    }
    DynEntRecord record;
    record.DefFile = definition;
    record.Guid = guid;
    // The flag is stored as a number, 1 for true and 0 for false.
    record.DropAfterSave = flag ? 1 : 0;
    records->AddRecord(world != nullptr ? world->CurrentLoc.Campaign : HashedString(), map, roomX, roomY, record);
}

void ClearDynamicRecords(VEntity& entity)
{
    if (DynEntRecComponent* records = entity.GetComponent<DynEntRecComponent>())
    {
        records->ClearRecords();
    }
}

// Works in three steps: fill in NextLoc, go there, then place the player. NextLoc.Checkpoint is
// not among the fields written, so it keeps its earlier value. Without a world or its
// WorldComponent nothing happens at all.
void QuickStartAt(HolmakGame&, const HolmakQuickStartPlace& place)
{
    HolmakWorld* world = HolmakWorld::Get();
    WorldComponent* component = world != nullptr ? world->GetWorldComponent() : nullptr;
    if (component == nullptr)
    {
        return;
    }
    component->NextLoc.Campaign = place.campaign;
    component->NextLoc.Map = place.map;
    component->NextLoc.RoomX = place.roomX;
    component->NextLoc.RoomY = place.roomY;
    // The four fields above must be in place before this call, and the entry points for the player
    // are asked of the game only after it.
    component->GoToNextLocation(RoomLoadFlags{});
    if (VEntity* player = world->GetGame().GetPlayerEntity())
    {
        world->PlaceAtEntry(*player, world->GetGame().GetEntryPoints(), HashedString());
    }
}
// The count is signed and simply added, so a negative n takes lives away: 5 lives and n = -2 leave
// 3. False tells the caller that the entity keeps no lives, not that none are left.
bool AddLives(VEntity& entity, int32_t n)
{
    LivesComponent* lives = entity.GetComponent<LivesComponent>();
    if (lives == nullptr)
    {
        return false;
    }
    lives->Lives += n;
    return true;
}
// A result of true with out at 0 means no lives left; false means there is no LivesComponent, and
// out is not written.
bool LivesOf(VEntity& entity, int32_t& out)
{
    const LivesComponent* lives = entity.GetComponent<LivesComponent>();
    if (lives == nullptr)
    {
        return false;
    }
    out = lives->Lives;
    return true;
}
bool PlayTimeOf(VEntity& entity, float& seconds)
{
    const PlayTimeComponent* clock = entity.GetComponent<PlayTimeComponent>();
    if (clock == nullptr)
    {
        return false;
    }
    seconds = clock->Time;
    return true;
}
// What the speed-run overlay shows, published by the splits component.
bool PublishSplits(VEntity& entity, HolmakSplitTimes& out)
{
    const SplitsComponent* splits = entity.GetComponent<SplitsComponent>();
    if (splits == nullptr)
    {
        // Nothing in out has been touched at this point, so the caller still has its earlier
        // times.
        return false;
    }
    splits->PublishTimes(out.current, 6, out.record, 6, out.playTime, out.recordTime);
    return true;
}

// The world's share of the teardown before a saved run is loaded: the room's
// entities, the tile state, the session and loot entities and the locations.
// The game then lets go of the player; the world entity stays for its saved state.
void TearDownWorldPart(HolmakGame& game)
{
    // Comes ahead of the null check, so the game's own clearing takes place even when no world
    // exists; only the two resets below depend on one.
    game.ClearWorld(false);
    HolmakWorld* world = HolmakWorld::Get();
    if (world == nullptr)
    {
        return;
    }
    world->GetLoadedMap().ResetDynamicState();
    world->ResetWorld();
}

// Adds to the level instead of setting it, so calls accumulate: 2 and then 3 raise it by 5.
bool AddPotentialLevel(VEntity& entity, int32_t n)
{
    NewGamePlusComponent* plus = entity.GetComponent<NewGamePlusComponent>();
    if (plus == nullptr)
    {
        return false;
    }
    plus->PotentialLevel += n;
    return true;
}
bool ResetSplits(VEntity& entity)
{
    SplitsComponent* splits = entity.GetComponent<SplitsComponent>();
    if (splits == nullptr)
    {
        return false;
    }
    splits->ResetCurrent();
    return true;
}
// Both outputs come from the same SplitsComponent: its own PlayTime, not the one PlayTimeOf reads
// from PlayTimeComponent, and its Enabled switch.
bool SplitsRun(VEntity& entity, float& runTime, bool& speedrun)
{
    const SplitsComponent* splits = entity.GetComponent<SplitsComponent>();
    if (splits == nullptr)
    {
        return false;
    }
    runTime = splits->PlayTime;
    speedrun = splits->Enabled;
    return true;
}
bool UpdateSplitsRecord(VEntity& entity)
{
    SplitsComponent* splits = entity.GetComponent<SplitsComponent>();
    if (splits == nullptr)
    {
        return false;
    }
    splits->UpdateRecord();
    return true;
}
// Keeps the first time a level is marked and ignores later ones. With the split at 0 and PlayTime
// at 83.5 the first call stores 83.5; a second at 120 leaves it there. True therefore means that
// the component and the level exist, not that a time was written.
bool MarkLevelSplit(VEntity& entity, int32_t level)
{
    SplitsComponent* splits = entity.GetComponent<SplitsComponent>();
    // The level is used as an index into CurrentTimes below, so it must lie from 0 to kLevels - 1.
    if (splits == nullptr || level < 0 || level >= SplitsComponent::kLevels)
    {
        return false;
    }
    float& split = splits->CurrentTimes[static_cast<size_t>(level)];
    // Zero or less counts as not yet marked.
    if (split <= 0.0f)
    {
        split = splits->PlayTime;
    }
    return true;
}
VRTTIBase* NewWorldEntity()
{
    return new WorldEntity();
}

VRTTIBase* NewDynWorldEntity()
{
    return new DynWorldEntity();
}

// The quad comes back as its VParamProvider base, the type the createSpriteTemplate hook takes.
VParamProvider* NewSpriteTemplate()
{
    return WorldMeshRenderable::MakeUnitQuad();
}

// Turns a list of layer numbers into one flag per layer. An empty list (count 0 or less) asks for
// all of them: the three flags start true and the loop does not run. With count 2 and layers {0,
// 2} they start false and end as true, false, true. Repeated numbers just set the same flag again.
void BuildRoomLayers(HolmakGame&, const int32_t* layers, int32_t count)
{
    HolmakWorld* world = HolmakWorld::Get();
    if (world == nullptr)
    {
        return;
    }
    // One initialiser per layer. If kLayerCount grew, the added flags would start false even for
    // an empty list, so this line has to change with it.
    bool flags[WorldLayerEntity::kLayerCount] = {count <= 0, count <= 0, count <= 0};
    for (int32_t i = 0; i < count; ++i)
    {
        // Numbers outside the array are dropped. A list holding only such numbers leaves every
        // flag false; it does not fall back to all layers.
        if (layers[i] >= 0 && layers[i] < WorldLayerEntity::kLayerCount)
        {
            flags[layers[i]] = true;
        }
    }
    world->BuildCurrentRegionLayers(flags);
}

void HideWorldMeshes(VEntity& entity)
{
    // The cast serves as the type test: an entity that is not a WorldLayerEntity is passed over
    // silently, so callers may hand in any entity.
    if (auto* layers = dynamic_cast<WorldLayerEntity*>(&entity))
    {
        layers->HideAllMeshes();
    }
}

void HidePreviousMeshes(VEntity& entity)
{
    if (auto* layers = dynamic_cast<WorldLayerEntity*>(&entity))
    {
        layers->HidePreviousMeshes();
    }
}

// Doors, map exits and the level flow's loads: the next location written,
// gone to, and the player placed at the entry (the entry point of highest
// priority when the name finds none).
void SetNextLocationAndLoad(HolmakGame& game, HashedString map, HashedString entry, uint8_t roomFlags,
                            uint8_t forceReload, int32_t roomX, int32_t roomY)
{
    HolmakWorld* world = HolmakWorld::Get();
    WorldComponent* location = world != nullptr ? world->GetWorldComponent() : nullptr;
    if (location == nullptr)
    {
        return;
    }
    // A map with id 0 means "keep the map NextLoc already holds", so a caller can change rooms
    // without naming a map. The room coordinates have no such value and are always overwritten.
    if (map.GetId() != 0)
    {
        location->NextLoc.Map = map;
    }
    location->NextLoc.RoomX = roomX;
    location->NextLoc.RoomY = roomY;
    // The two bytes count as flags, where any value but 0 is true. When the move reports false the
    // function ends here and does not place the player.
    if (!location->GoToNextLocation(RoomLoadFlags{roomFlags != 0, forceReload != 0}))
    {
        return;
    }
    if (VEntity* player = game.GetPlayerEntity())
    {
        world->PlaceAtEntry(*player, game.GetEntryPoints(), entry);
    }
}

// What a staggered load left for the scene's end to spawn.
void SpawnRoomEntities(HolmakGame&, bool)
{
    if (HolmakWorld* world = HolmakWorld::Get())
    {
        // Default flags are passed whatever the caller sent, as the hook's bool parameter has no
        // name and is not read.
        world->SpawnRoomEntities(RoomLoadFlags{});
    }
}

void UpdateWorldTiles(HolmakGame&)
{
    if (HolmakWorld* world = HolmakWorld::Get())
    {
        world->UpdateTiles();
    }
}

// The two halves do not depend on each other: the tile state needs a world, while the layer meshes
// hang on an entity held by the game. Either is cleared when the other is absent.
void ResetWorldDynamicState(HolmakGame& game)
{
    if (HolmakWorld* world = HolmakWorld::Get())
    {
        world->GetLoadedMap().ResetDynamicState();
    }
    // A dynamic_cast of null gives null, so a game with no such entity and one with an entity of
    // another type both skip the clearing.
    if (auto* animated = dynamic_cast<DynWorldEntity*>(game.GetDynWorldEntity()))
    {
        animated->ClearLayerMeshes();
    }
}

void ClearWorldLocations(VEntity& entity)
{
    if (WorldComponent* world = entity.GetComponent<WorldComponent>())
    {
        world->ClearLocations();
    }
}

void DestroyTilesInRadius(HolmakGame&, float x, float y, float radius)
{
    HolmakWorld* world = HolmakWorld::Get();
    // The WorldComponent is only tested for, not used; without one no tile is destroyed.
    if (world != nullptr && world->GetWorldComponent() != nullptr)
    {
        world->GetLoadedMap().DestroyTilesInRadius(x, y, radius);
    }
}

// The result says whether the entity has a lock to adjust, not whether it ends up locked.
bool AdjustEventLock(VEntity& entity, bool lock)
{
    EventLockComponent* component = entity.GetComponent<EventLockComponent>();
    if (component == nullptr)
    {
        return false;
    }
    component->AdjustLock(lock);
    return true;
}

bool EventLockCount(VEntity& entity, int32_t& count)
{
    const EventLockComponent* component = entity.GetComponent<EventLockComponent>();
    if (component == nullptr)
    {
        return false;
    }
    count = component->GetLockCount();
    return true;
}

// Takes no entity, so it finds the lock itself, from the world to its game, to the world entity,
// to the component. A gap anywhere along that chain counts as not locked.
bool IsWorldEventLocked()
{
    HolmakWorld* world = HolmakWorld::Get();
    VEntity* entity = world != nullptr ? world->GetGame().GetWorldEntity() : nullptr;
    const EventLockComponent* lock = entity != nullptr ? entity->GetComponent<EventLockComponent>() : nullptr;
    return lock != nullptr && lock->IsLocked();
}

// A broken block's loot (from the world's loot entity) and its sparkle, at
// the block's centre in the current room's frame.
void OnBlockBroken(int32_t kind, float x, float y)
{
    HolmakWorld* world = HolmakWorld::Get();
    if (world == nullptr)
    {
        return;
    }
    static const HashedString soft = HashedString::FromText("Soft");
    static const HashedString hard = HashedString::FromText("Hard");
    const HolmakComponentHooks& components = HolmakComponentHooks::Get();
    // Loot and sparkle are independent. A missing loot entity or an unset rollLootAt hook skips
    // only the roll, and the sparkle still follows.
    if (VEntity* loot = world->GetWorldLootEntity(); loot != nullptr && components.rollLootAt != nullptr)
    {
        // Only kTileHard rolls the "Hard" table; any other kind gets "Soft".
        components.rollLootAt(*loot, x, y, kind == kTileHard ? hard : soft);
    }
    HolmakGame& game = world->GetGame();
    const VString path = game.ResolveCampaignPath(VString("Subdued Sparkle.vdd"));
    if (path.IsEmpty())
    {
        return;
    }
    VEntity* sparkle = SpawnEntity<VEntity>(path.ToHashedId(), Handle(), kNoEntityGuid);
    if (sparkle == nullptr)
    {
        return;
    }
    game.GetEntities().Add(sparkle);
    if (VSpatialComponent* spatial = sparkle->GetComponent<VSpatialComponent>())
    {
        // Only x and y come from the block; z stays as the entity was spawned with. ResetHistory
        // follows the write, so the new position is already set when the history is reset.
        spatial->Current.position = VVec3(x, y, spatial->Current.position.z);
        spatial->ResetHistory();
    }
}
} // namespace

// One registered function answers for eleven names: the two world components and the nine in the
// progress table.
void RegisterGameWorldComponents()
{
    ComponentFactoryList::Register(&CreateWorldComponentByName);
}

// The functions above have internal linkage, so other source files reach them only through the
// pointers set here. A changed signature must be matched in the hook's type, and a later
// assignment to the same field replaces the entry.
void InstallWorldHooks()
{
    HolmakGameHooks& hooks = HolmakGameHooks::Get();
    hooks.createWorld = &CreateWorld;
    hooks.destroyWorld = &DestroyWorld;
    hooks.getCurrentRoom = &GetCurrentRoom;
    hooks.hasWorldComponent = &HasWorldComponent;
    hooks.addDynamicRecord = &AddDynamicRecord;
    hooks.clearDynamicRecords = &ClearDynamicRecords;
    hooks.setNextCheckpoint = &SetNextCheckpoint;
    hooks.quickStartAt = &QuickStartAt;
    hooks.readPlayTime = &PlayTimeOf;
    hooks.tearDownWorldForLoad = &TearDownWorldPart;
    hooks.readSplits = &PublishSplits;
    SetGameObjectCreator("WorldEntity", &NewWorldEntity);
    SetGameObjectCreator("DynWorldEntity", &NewDynWorldEntity);
    hooks.createSpriteTemplate = &NewSpriteTemplate;
    hooks.buildRoomLayers = &BuildRoomLayers;
    hooks.hideWorldMeshes = &HideWorldMeshes;
    hooks.reapplyDestroyedTiles = &UpdateWorldTiles;
    hooks.resetWorldDynamicState = &ResetWorldDynamicState;
    hooks.clearWorldLocations = &ClearWorldLocations;
    WorldMap::TileHooks& tiles = WorldMap::GetTileHooks();
    // These two go to WorldMap itself: one answers whether events are locked, the other takes the
    // kind and place of a broken block.
    tiles.isEventLocked = &IsWorldEventLocked;
    tiles.blockBroken = &OnBlockBroken;
    HolmakComponentHooks& components = HolmakComponentHooks::Get();
    components.addLives = &AddLives;
    components.livesOf = &LivesOf;
    // The same function already serves readPlayTime in the game hooks, so a change to it reaches
    // both tables.
    components.playTimeOf = &PlayTimeOf;
    components.addPotentialLevel = &AddPotentialLevel;
    components.resetSplits = &ResetSplits;
    components.splitsRun = &SplitsRun;
    components.updateSplitsRecord = &UpdateSplitsRecord;
    components.markLevelSplit = &MarkLevelSplit;
    components.hidePreviousMeshes = &HidePreviousMeshes;
    components.setNextLocationAndLoad = &SetNextLocationAndLoad;
    components.spawnRoomEntities = &SpawnRoomEntities;
    components.destroyTilesInRadius = &DestroyTilesInRadius;
    components.adjustEventLock = &AdjustEventLock;
    components.eventLockCount = &EventLockCount;
}
