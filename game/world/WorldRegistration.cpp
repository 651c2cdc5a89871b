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
#include "game/world/WorldEntity.h"

namespace
{
VComponent* CreateProgressComponentByName(VEntity& entity, HashedString name)
{
    using Maker = VComponent* (*)(VEntity&);
    struct Entry
    {
        const char* name;
        Maker make;
    };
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
        if (name == HashedString::FromText(entry.name))
        {
            return entry.make(entity);
        }
    }
    return nullptr;
}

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

VComponent* CreateWorldComponentByName(VEntity* entity, HashedString name)
{
    static const HashedString world = HashedString::FromText("World");
    static const HashedString records = HashedString::FromText("DynEntRec");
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
    if (world != nullptr && &world->GetGame() == &game)
    {
        HolmakWorld::Destroy();
    }
}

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
    component->GoToNextLocation(RoomLoadFlags{});
    if (VEntity* player = world->GetGame().GetPlayerEntity())
    {
        world->PlaceAtEntry(*player, world->GetGame().GetEntryPoints(), HashedString());
    }
}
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
    game.ClearWorld(false);
    HolmakWorld* world = HolmakWorld::Get();
    if (world == nullptr)
    {
        return;
    }
    world->GetLoadedMap().ResetDynamicState();
    world->ResetWorld();
}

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
VRTTIBase* NewWorldEntity()
{
    return new WorldEntity();
}
} // namespace

void RegisterGameWorldComponents()
{
    ComponentFactoryList::Register(&CreateWorldComponentByName);
}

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
    HolmakComponentHooks& components = HolmakComponentHooks::Get();
    components.addLives = &AddLives;
    components.livesOf = &LivesOf;
    components.playTimeOf = &PlayTimeOf;
    components.addPotentialLevel = &AddPotentialLevel;
    components.resetSplits = &ResetSplits;
    components.splitsRun = &SplitsRun;
    components.updateSplitsRecord = &UpdateSplitsRecord;
}
