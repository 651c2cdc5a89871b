// The player library's start-up registrations.
#include "game/player/PlayerRegistration.h"

#include "entities/EntityHookLists.h"
#include "entities/EntitySpawning.h"
#include "entities/VEntity.h"
#include "game/application/GameObjectFactory.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/application/HolmakGameHooks.h"
#include "game/player/Cam2DComponent.h"
#include "game/player/DebugStartComponent.h"
#include "game/player/HolmakEntity.h"
#include "game/player/MapPlayer.h"
#include "game/player/OverworldComponent.h"
#include "game/player/Player.h"
#include "game/player/PlayerHooks.h"
#include "game/player/TeleportComponent.h"
#include "game/player/TeleportEntryComponent.h"
#include "game/world/CollisionDynamic.h"
#include "game/world/HolmakWorld.h"
#include "game/world/WorldEntity.h"

namespace
{
VComponent* CreatePlayerComponentByName(VEntity* entity, HashedString name)
{
    static const HashedString cam2d = HashedString::FromText("Cam2D");
    static const HashedString teleportEntry = HashedString::FromText("TeleportEntry");
    static const HashedString teleport = HashedString::FromText("Teleport");
    static const HashedString debugStart = HashedString::FromText("DebugStart");
    static const HashedString start = HashedString::FromText("Start");
    static const HashedString overworld = HashedString::FromText("Overworld");
    if (entity == nullptr)
    {
        return nullptr;
    }
    if (name == cam2d)
    {
        return entity->GetOrAddComponent<Cam2DComponent>();
    }
    if (name == teleportEntry)
    {
        return entity->GetOrAddComponent<TeleportEntryComponent>();
    }
    if (name == teleport)
    {
        return entity->GetOrAddComponent<TeleportComponent>();
    }
    if (name == overworld)
    {
        return entity->GetOrAddComponent<OverworldComponent>();
    }
    if (name == debugStart || name == start)
    {
        return entity->GetOrAddComponent<DebugStartComponent>();
    }
    return nullptr;
}

VRTTIBase* NewHolmakEntity()
{
    return new HolmakEntity();
}

// Players tick after the actors of the default order.
constexpr int32_t kPlayerTickOrder = 50;

VRTTIBase* NewPlayer()
{
    auto* player = new Player();
    player->SetOrder(kPlayerTickOrder);
    return player;
}

VRTTIBase* NewMapPlayer()
{
    auto* player = new MapPlayer();
    player->SetOrder(kPlayerTickOrder);
    return player;
}

bool IsPlayerKind(const VEntity& player, bool overworld)
{
    return player.IsA(overworld ? MapPlayer::StaticTypeId() : Player::StaticTypeId());
}

VEntity* SpawnPlayerKind(HashedString definition, bool overworld)
{
    if (overworld)
    {
        return SpawnEntity<MapPlayer>(definition);
    }
    return SpawnEntity<Player>(definition);
}

void SetUpPlayer(VEntity& player)
{
    if (auto* base = dynamic_cast<PlayerBase*>(&player))
    {
        base->SetUp();
    }
}

void PlaceAtNamedEntry(VEntity& entity, const VArray<Handle>&, HashedString entryName)
{
    PlaceEntityAtEntry(entity, entryName);
}

bool Reprop(VEntity& player)
{
    auto* base = dynamic_cast<PlayerBase*>(&player);
    if (base == nullptr)
    {
        return false;
    }
    base->OnPlayerHook();
    return true;
}

bool ReadTeleportEntry(VEntity& entity, HashedString name, HolmakTeleportTarget& out)
{
    TeleportComponent* teleport = entity.GetComponent<TeleportComponent>();
    if (teleport == nullptr)
    {
        return false;
    }
    const TeleportEntry& entry = teleport->FindOrAddEntry(name);
    out.map = entry.Map;
    out.roomX = entry.MapX;
    out.roomY = entry.MapY;
    out.entry = entry.Entity;
    return true;
}

bool GetDebugStartPriority(VEntity& entity, int32_t& priority)
{
    const DebugStartComponent* start = entity.GetComponent<DebugStartComponent>();
    if (start == nullptr)
    {
        return false;
    }
    priority = start->Priority;
    return true;
}
bool IsTileGrid(VCollisionInterface* object)
{
    return CollisionDynamic::IsTileGrid(object);
}

void TriggerCrumblingTiles(const VVec3& centre, const VVec3& halfSize)
{
    HolmakWorld* world = HolmakWorld::Get();
    if (world != nullptr)
    {
        world->GetLoadedMap().TriggerCrumblingTiles(centre.x, centre.y, halfSize.x, halfSize.y,
                                                    world->GetGame().GetTiming().interpolatedTime);
    }
}
void SwapLayerMeshes()
{
    HolmakWorld* world = HolmakWorld::Get();
    if (world == nullptr)
    {
        return;
    }
    if (auto* tiles = dynamic_cast<WorldEntity*>(world->GetGame().GetWorldEntity()))
    {
        tiles->SwapLayerMeshes();
    }
}
} // namespace

void RegisterGamePlayerComponents()
{
    ComponentFactoryList::Register(&CreatePlayerComponentByName);
}

void InstallPlayerClasses()
{
    SetGameObjectCreator("HolmakEntity", &NewHolmakEntity);
    SetGameObjectCreator("Player", &NewPlayer);
    SetGameObjectCreator("MapPlayer", &NewMapPlayer);
    HolmakGameHooks::Get().getDebugStartPriority = &GetDebugStartPriority;
    HolmakWorld::PlayerClasses classes;
    classes.isKind = &IsPlayerKind;
    classes.spawn = &SpawnPlayerKind;
    classes.setUp = &SetUpPlayer;
    HolmakWorld::SetPlayerClasses(classes);
    HolmakWorld::SetEntryPlacer(&PlaceAtNamedEntry);
    HolmakComponentHooks& components = HolmakComponentHooks::Get();
    components.reprop = &Reprop;
    components.teleportEntry = &ReadTeleportEntry;
    PlayerHooks& tiles = PlayerHooks::Get();
    tiles.isTileGrid = &IsTileGrid;
    tiles.triggerCrumblingTiles = &TriggerCrumblingTiles;
    tiles.swapLayerMeshes = &SwapLayerMeshes;
}
