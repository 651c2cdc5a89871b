// The player library's start-up registrations.
#include "game/player/PlayerRegistration.h"

#include "entities/EntityHookLists.h"
#include "entities/VEntity.h"
#include "game/application/GameObjectFactory.h"
#include "game/player/BehaviourRegistration.h"
#include "game/player/Cam2DComponent.h"
#include "game/application/HolmakGameHooks.h"
#include "game/player/DebugStartComponent.h"
#include "game/player/HolmakEntity.h"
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
} // namespace

void RegisterGamePlayerComponents()
{
    ComponentFactoryList::Register(&CreatePlayerComponentByName);
    RegisterPlayerBehaviourComponents();
}

void InstallPlayerClasses()
{
    SetGameObjectCreator("HolmakEntity", &NewHolmakEntity);
    SetGameObjectCreator("Player", &NewPlayer);
    SetGameObjectCreator("MapPlayer", &NewMapPlayer);
    HolmakGameHooks::Get().getDebugStartPriority = &GetDebugStartPriority;
    InstallPlayerBehaviourHooks();
}
