// The player library's start-up registrations.
#include "game/player/PlayerRegistration.h"

#include "entities/EntityHookLists.h"
#include "entities/VEntity.h"
#include "game/application/GameObjectFactory.h"
#include "game/player/Cam2DComponent.h"
#include "game/application/HolmakGameHooks.h"
#include "game/player/DebugStartComponent.h"
#include "game/player/HolmakEntity.h"
#include "game/player/PlayerHooks.h"
#include "game/world/CollisionDynamic.h"
#include "game/world/HolmakWorld.h"
#include "game/world/WorldEntity.h"
#include "game/player/MapPlayer.h"
#include "game/player/OverworldComponent.h"
#include "game/player/Player.h"
#include "game/player/TeleportComponent.h"
#include "game/player/TeleportEntryComponent.h"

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
    PlayerHooks& tiles = PlayerHooks::Get();
    tiles.isTileGrid = &IsTileGrid;
    tiles.triggerCrumblingTiles = &TriggerCrumblingTiles;
    tiles.swapLayerMeshes = &SwapLayerMeshes;
}
