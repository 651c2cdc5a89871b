// The player library's start-up registrations.
#include "game/player/PlayerRegistration.h"

#include "entities/EntityHookLists.h"
#include "entities/VEntity.h"
#include "game/application/GameObjectFactory.h"
#include "game/player/BoundingComponent.h"
#include "game/player/Cam2DComponent.h"
#include "game/player/ClimbComponent.h"
#include "game/player/CombatComponent.h"
#include "game/player/ContactComponent.h"
#include "game/player/CrouchComponent.h"
#include "game/player/DamageComponent.h"
#include "game/player/DamageHook.h"
#include "game/application/HolmakGameHooks.h"
#include "game/player/DebugStartComponent.h"
#include "game/player/HolmakEntity.h"
#include "game/player/MapPlayer.h"
#include "game/player/OverworldComponent.h"
#include "game/player/Player.h"
#include "game/player/TeleportComponent.h"
#include "game/player/PlayerHooks.h"
#include "game/player/TeleportEntryComponent.h"
#include "game/world/HolmakWorld.h"
#include "game/world/WorldComponent.h"
#include "game/world/WorldMap.h"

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
    static const HashedString combat = HashedString::FromText("Combat");
    static const HashedString damage = HashedString::FromText("Damage");
    static const HashedString climb = HashedString::FromText("Climb");
    static const HashedString crouch = HashedString::FromText("Crouch");
    static const HashedString bounding = HashedString::FromText("Bounding");
    static const HashedString bound = HashedString::FromText("Bound");
    static const HashedString bounds = HashedString::FromText("Bounds");
    static const HashedString contact = HashedString::FromText("Contact");
    if (entity == nullptr)
    {
        return nullptr;
    }
    if (name == combat)
    {
        return entity->GetOrAddComponent<CombatComponent>();
    }
    if (name == damage)
    {
        return entity->GetOrAddComponent<DamageComponent>();
    }
    if (name == climb)
    {
        return entity->GetOrAddComponent<ClimbComponent>();
    }
    if (name == crouch)
    {
        return entity->GetOrAddComponent<CrouchComponent>();
    }
    if (name == bounding || name == bound || name == bounds)
    {
        return entity->GetOrAddComponent<BoundingComponent>();
    }
    if (name == contact)
    {
        return entity->GetOrAddComponent<ContactComponent>();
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
bool WorldTileCollision(int32_t cellX, int32_t cellY, int32_t& kind)
{
    HolmakWorld* world = HolmakWorld::Get();
    const WorldComponent* component = world != nullptr ? world->GetWorldComponent() : nullptr;
    if (component == nullptr)
    {
        return false;
    }
    kind = world->GetLoadedMap().GetTileCollision(component->CurrentLoc.RoomX, component->CurrentLoc.RoomY, cellX,
                                                  cellY);
    return true;
}

void WorldDestroyTilesInBox(float centreX, float centreY, float halfX, float halfY)
{
    if (HolmakWorld* world = HolmakWorld::Get())
    {
        world->GetLoadedMap().DestroyTilesInBox(centreX, centreY, halfX, halfY);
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
    HolmakGameHooks::Get().damageHook = &DamageHook::OnAnyDamage;
    PlayerHooks::Get().tileCollision = &WorldTileCollision;
    PlayerHooks::Get().destroyTilesInBox = &WorldDestroyTilesInBox;
}
