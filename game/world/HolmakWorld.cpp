// HolmakWorld: the one world object, the world entity, the named entities
// and the cells and places the world component asks for.
#include "game/world/HolmakWorld.h"

#include "entities/EntitySpawning.h"
#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "entities/VGUIDComponent.h"
#include "game/application/HolmakGame.h"
#include "game/world/SaveSlotSummary.h"
#include "game/world/WorldEntity.h"
#include "physics/VSpatialComponent.h"

namespace
{
// The destructor and Destroy clear gWorld, while gPlacer and gPlayerClasses outlast any one world
// and hold until they are set again.
HolmakWorld* gWorld = nullptr;
HolmakWorld::EntryPlacer gPlacer = nullptr;
HolmakWorld::PlayerClasses gPlayerClasses;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}
} // namespace

HolmakWorld::HolmakWorld(HolmakGame& game) : mGame(game) {}

HolmakWorld::~HolmakWorld()
{
    // The game holds only a plain pointer to this entity, and the unique_ptr frees it after this
    // body ends, so the pointer is taken back first. A world entity the game got elsewhere is left
    // in place.
    if (mOwnedWorldEntity != nullptr && mGame.GetWorldEntity() == mOwnedWorldEntity.get())
    {
        mGame.SetWorldEntity(nullptr);
    }
    // A world built directly through the constructor is not gWorld, and its end must not clear the
    // pointer to the live one.
    if (gWorld == this)
    {
        gWorld = nullptr;
    }
}

HolmakWorld* HolmakWorld::Get()
{
    return gWorld;
}

HolmakWorld* HolmakWorld::CreateFor(HolmakGame& game)
{
    // The old world goes first because its destructor takes its entity back from the game.
    // Otherwise the null check below would find that entity and the new world would make none of
    // its own.
    Destroy();
    gWorld = new HolmakWorld(game);
    if (game.GetWorldEntity() == nullptr)
    {
        // The tiles' collision hangs on the world entity's place.
        gWorld->mOwnedWorldEntity = std::make_unique<WorldEntity>();
        gWorld->mOwnedWorldEntity->GetOrAddComponent<VSpatialComponent>();
        // Its own GUID, so a save keeps the location and a loaded save
        // brings it back. It is no spawned entity: the sweeps leave it alone.
        gWorld->mOwnedWorldEntity->GetOrAddComponent<VGUIDComponent>()->guid = kWorldRecordGuid;
        game.SetWorldEntity(gWorld->mOwnedWorldEntity.get());
    }
    VEntity* world = game.GetWorldEntity();
    // This also runs for an entity the game already had, so GetWorldComponent and
    // GetDynEntRecComponent find their components either way.
    world->GetOrAddComponent<WorldComponent>();
    world->GetOrAddComponent<DynEntRecComponent>();
    return gWorld;
}

void HolmakWorld::Destroy()
{
    delete gWorld;
    gWorld = nullptr;
}

WorldComponent* HolmakWorld::GetWorldComponent() const
{
    VEntity* world = mGame.GetWorldEntity();
    return world != nullptr ? world->GetComponent<WorldComponent>() : nullptr;
}

DynEntRecComponent* HolmakWorld::GetDynEntRecComponent() const
{
    VEntity* world = mGame.GetWorldEntity();
    return world != nullptr ? world->GetComponent<DynEntRecComponent>() : nullptr;
}

const VString& HolmakWorld::GetKernelPrefix() const
{
    return mGame.GetCampaignOverridePrefix();
}

const VString& HolmakWorld::GetCampaignPrefix() const
{
    return mGame.GetCampaignPrefix();
}

VArray<uint32_t>& HolmakWorld::GetPendingInstanceIds()
{
    return mGame.GetDeferredEntityInstances();
}

VMap<uint32_t, RoomCoords>& HolmakWorld::GetInstanceRooms()
{
    return mGame.GetEntityRooms();
}

VEntity* HolmakWorld::GetNamedEntity(const char* name) const
{
    VRTTIBase* object = mGame.FindNamedObject(Id(name));
    // The table holds VRTTIBase pointers, so the type is checked before the cast; an object of
    // another kind under the name gives null.
    return object != nullptr && object->IsA(VEntity::StaticTypeId()) ? static_cast<VEntity*>(object) : nullptr;
}

void HolmakWorld::DestroyNamedEntity(const char* name)
{
    VEntity* entity = GetNamedEntity(name);
    // The entity is looked up before its name is erased, and the name goes before the entity, so
    // the table does not point at a destroyed object. An object that is no entity loses its name
    // but is not destroyed.
    mGame.GetNamedObjects().Erase(Id(name));
    if (entity != nullptr)
    {
        DestroyEntity(entity);
    }
}

VEntity* HolmakWorld::SpawnNamedEntity(const char* name, const char* definition)
{
    // The earlier holder of the name goes even when the spawn then fails, which leaves the name
    // unregistered.
    DestroyNamedEntity(name);
    VEntity* entity = SpawnEntity<VEntity>(Id(definition), Handle(), kNoEntityGuid);
    if (entity != nullptr)
    {
        mGame.GetNamedObjects().Set(Id(name), entity);
    }
    return entity;
}

void HolmakWorld::CreateSessionEntity()
{
    SpawnNamedEntity("Session Entity", "Session.vdd");
}

void HolmakWorld::DestroySessionEntity()
{
    DestroyNamedEntity("Session Entity");
}

void HolmakWorld::CreateWorldLootEntity()
{
    SpawnNamedEntity("World Loot Entity", "WorldLoot.vdd");
}

void HolmakWorld::DestroyWorldLootEntity()
{
    DestroyNamedEntity("World Loot Entity");
}

VEntity* HolmakWorld::GetWorldLootEntity() const
{
    return GetNamedEntity("World Loot Entity");
}

void HolmakWorld::ResetWorld()
{
    DestroySessionEntity();
    DestroyWorldLootEntity();
    if (WorldComponent* world = GetWorldComponent())
    {
        world->ClearLocations();
    }
}

void HolmakWorld::EraseDestroyedCell(int32_t roomX, int32_t roomY, int32_t cellX, int32_t cellY)
{
    // Rooms is indexed only after HasRoom has confirmed the room. The highest cell accepted is
    // kWidth - 1 by kHeight - 1.
    if (!mLoadedMap.HasRoom(roomX, roomY) || cellX < 0 || cellX >= MapRoom::kWidth || cellY < 0 ||
        cellY >= MapRoom::kHeight)
    {
        return;
    }
    MapCell& cell = mLoadedMap.Rooms[roomX][roomY].Cell(1, cellX, cellY);
    cell.Column = -1;
    cell.Row = -1;
    // Mode is what marks the cell as empty, since 0 is also a valid swatch index.
    cell.Mode = static_cast<int32_t>(CellMode::Empty);
    cell.Swatch = 0;
}

bool HolmakWorld::IsPlayerEntity(const VEntity& entity) const
{
    // Compares addresses, so without a player no entity matches.
    return &entity == mGame.GetPlayerEntity();
}

void HolmakWorld::SetEntryPlacer(EntryPlacer placer)
{
    gPlacer = placer;
}

void HolmakWorld::SetPlayerClasses(const PlayerClasses& classes)
{
    gPlayerClasses = classes;
}

const HolmakWorld::PlayerClasses& HolmakWorld::GetPlayerClasses()
{
    return gPlayerClasses;
}

void HolmakWorld::PlaceAtEntry(VEntity& entity, const VArray<Handle>& entries, HashedString entryName) const
{
    if (gPlacer != nullptr)
    {
        gPlacer(entity, entries, entryName);
        return;
    }
    // An entry is chosen only for the none name. A given name, an empty list or an entry without a
    // spatial component leaves the entity where it is.
    VEntity* entry = entries.count > 0 && entryName.IsNone() ? ObjectCast<VEntity>(entries[0]) : nullptr;
    VSpatialComponent* spatial = entity.GetComponent<VSpatialComponent>();
    const VSpatialComponent* at = entry != nullptr ? entry->GetComponent<VSpatialComponent>() : nullptr;
    if (spatial == nullptr || at == nullptr)
    {
        return;
    }
    spatial->Current.position = at->Current.position;
    spatial->ResetHistory();
}

bool HolmakWorld::SetNextLocationAndLoad(const VString& mapName, HashedString entryName, RoomLoadFlags flags,
                                         int32_t x, int32_t y)
{
    WorldComponent* world = GetWorldComponent();
    if (world == nullptr)
    {
        return false;
    }
    world->NextLoc.Map = mapName.ToHashedId();
    world->NextLoc.RoomX = x;
    world->NextLoc.RoomY = y;
    world->GoToNextLocation(flags);
    // The player is fetched only after the move, because a map load can destroy the former player
    // in SpawnPlayerFor and store another; a pointer taken earlier could dangle.
    if (VEntity* player = mGame.GetPlayerEntity())
    {
        PlaceAtEntry(*player, mGame.GetEntryPoints(), entryName);
    }
    // True says that there was a world component, not that a player was placed.
    return true;
}
