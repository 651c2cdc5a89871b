// The player library's start-up registrations.
#include "game/player/PlayerRegistration.h"

#include "game/world/ProgressComponents.h"

#include "entities/EntityHookLists.h"
#include "entities/EntitySpawning.h"
#include "entities/VEntity.h"
#include "game/application/GameObjectFactory.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/application/HolmakGameHooks.h"
#include "game/player/BGMusicComponent.h"
#include "game/player/BehaviourRegistration.h"
#include "game/player/BoundingComponent.h"
#include "game/player/Cam2DComponent.h"
#include "game/player/ClimbComponent.h"
#include "game/player/CombatComponent.h"
#include "game/player/ContactComponent.h"
#include "game/player/CrouchComponent.h"
#include "game/player/DamageComponent.h"
#include "game/player/DamageHook.h"
#include "game/player/DebugStartComponent.h"
#include "game/player/HolmakEntity.h"
#include "game/player/LevelObjectRegistration.h"
#include "game/player/MapPlayer.h"
#include "game/player/OverworldComponent.h"
#include "game/player/Player.h"
#include "game/player/PlayerHooks.h"
#include "game/player/SwimComponent.h"
#include "game/player/TeleportComponent.h"
#include "game/player/TeleportEntryComponent.h"
#include "game/world/CollisionDynamic.h"
#include "game/world/HolmakWorld.h"
#include "game/world/WorldComponent.h"
#include "game/world/WorldEntity.h"
#include "game/world/WorldLayerEntity.h"
#include "game/world/WorldMap.h"

namespace
{
// Connects the player classes and components to the factories and hook tables through which the
// world, the game and other components reach them. Most functions here are small adapters: they
// take a plain entity, look for the component or player class they need, and forward the call or
// report that it is absent. Two entry points at the end do the wiring, one for creating components
// by name, the other for object creators, the world's player classes and the hooks. The adapters
// keep no state of their own beyond hashed names.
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
        // GetOrAdd makes a repeated name harmless: the second request returns the component the
        // entity already has.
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
    // Three spellings lead to the same component, so a definition using several of them still gets
    // just one.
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
    // Both names share one component type, whose priority is read by the debug start hook below.
    if (name == debugStart || name == start)
    {
        return entity->GetOrAddComponent<DebugStartComponent>();
    }
    // Null tells the caller that this factory does not know the name.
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
    // Set at creation, before the object is handed out, so the player has its place after the
    // default actors from the start.
    player->SetOrder(kPlayerTickOrder);
    return player;
}

VRTTIBase* NewMapPlayer()
{
    auto* player = new MapPlayer();
    player->SetOrder(kPlayerTickOrder);
    return player;
}

// The flag picks which class to test against, so a side-view player fails the test when the
// overworld is asked for.
bool IsPlayerKind(const VEntity& player, bool overworld)
{
    return player.IsA(overworld ? MapPlayer::StaticTypeId() : Player::StaticTypeId());
}

// Must pick the same class per flag as IsPlayerKind, or a freshly spawned player would fail the
// world's kind test.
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
    // The world passes a plain entity; one that is not a player is left as it is.
    if (auto* base = dynamic_cast<PlayerBase*>(&player))
    {
        base->SetUp();
    }
}

// The room's tune for the player's music; its water marks only for the
// side-view player's swimming.
void GiveRoomToPlayer(VEntity& player, const VString& music, bool underwater, bool toxic)
{
    // Comes before the class test below, so a map player with a music component gets the room's
    // tune as well.
    if (BGMusicComponent* tune = player.GetComponent<BGMusicComponent>())
    {
        tune->SetTune(music);
    }
    if (dynamic_cast<const Player*>(&player) == nullptr)
    {
        return;
    }
    if (SwimComponent* swim = player.GetComponent<SwimComponent>())
    {
        swim->SetRegion(underwater, toxic);
    }
}

// The list of handles is part of the callback's signature and is not used; the placement depends
// on the name alone.
void PlaceAtNamedEntry(VEntity& entity, const VArray<Handle>&, HashedString entryName)
{
    PlaceEntityAtEntry(entity, entryName);
}

// The result says whether the entity was a player, not what its hook achieved.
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
    // Looking up an unknown name adds an entry for it, so this read can change the component. The
    // call still returns true, with whatever the new entry holds.
    const TeleportEntry& entry = teleport->FindOrAddEntry(name);
    out.map = entry.Map;
    out.roomX = entry.MapX;
    out.roomY = entry.MapY;
    out.entry = entry.Entity;
    return true;
}

// False means the entity has no combat component, and the target is then not stored anywhere.
bool SetDefaultTarget(VEntity& entity, Handle target, float priority)
{
    CombatComponent* combat = entity.GetComponent<CombatComponent>();
    if (combat == nullptr)
    {
        return false;
    }
    combat->SetDefaultTarget(target, priority);
    return true;
}

// What the HUD's target bar follows.
bool CombatTarget(VEntity& entity, Handle& target)
{
    const CombatComponent* combat = entity.GetComponent<CombatComponent>();
    if (combat == nullptr)
    {
        return false;
    }
    // True only means that a combat component exists; the handle is passed on unchecked, so the
    // caller has to resolve it.
    target = combat->GetTarget();
    return true;
}

bool SetDamageRuleSwitch(VEntity& entity, bool on, HashedString name)
{
    DamageComponent* damage = entity.GetComponent<DamageComponent>();
    if (damage == nullptr)
    {
        return false;
    }
    // The hook takes the switch before the name and the component takes them the other way round,
    // so the arguments are swapped here.
    damage->SetModifierFlag(name, on);
    return true;
}

bool SetContactDisabled(VEntity& entity, bool disabled)
{
    ContactComponent* contact = entity.GetComponent<ContactComponent>();
    if (contact == nullptr)
    {
        return false;
    }
    // Stores the state as given, so passing false turns contact damage back on; calls do not add
    // up.
    contact->bSuppressContactDamage = disabled;
    return true;
}

// Without the component the priority is left untouched, so the caller must look at the result
// before using it.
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
    // With no world there are no tiles to crumble, and the request is dropped rather than queued
    // for later.
    if (world != nullptr)
    {
        // Passes the game's interpolated time along with the box, so callers need not know about
        // the clock.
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
    // The static and the animated tiles move together.
    for (VEntity* entity : {world->GetGame().GetWorldEntity(), world->GetGame().GetDynWorldEntity()})
    {
        // The cast gives null both for a missing entity and for one of another class, so either is
        // skipped and the other layer still swaps.
        if (auto* layers = dynamic_cast<WorldLayerEntity*>(entity))
        {
            layers->SwapLayerMeshes();
        }
    }
}

bool WorldTileCollision(int32_t cellX, int32_t cellY, int32_t& kind)
{
    HolmakWorld* world = HolmakWorld::Get();
    // The component is needed for the current room, so a world without one counts as having no
    // tiles.
    const WorldComponent* component = world != nullptr ? world->GetWorldComponent() : nullptr;
    if (component == nullptr)
    {
        return false;
    }
    // Cells are counted from the current room, whose position is read on every call; the same cell
    // numbers mean other tiles after a room change.
    kind = world->GetLoadedMap().GetTileCollision(component->CurrentLoc.RoomX, component->CurrentLoc.RoomY, cellX,
                                                  cellY);
    return true;
}

void WorldDestroyTilesInBox(float centreX, float centreY, float halfX, float halfY)
{
    // Does nothing without a world, which lets callers break tiles without checking first.
    if (HolmakWorld* world = HolmakWorld::Get())
    {
        world->GetLoadedMap().DestroyTilesInBox(centreX, centreY, halfX, halfY);
    }
}

// Two answers in one: the return value says whether the owner is a player at all, and locked is
// written only when it is.
bool PlayerInputLocked(VEntity& owner, bool& locked)
{
    const auto* player = dynamic_cast<const PlayerBase*>(&owner);
    if (player == nullptr)
    {
        return false;
    }
    locked = player->IsInputLocked();
    return true;
}

bool IsSideViewPlayer(VEntity& entity)
{
    return dynamic_cast<const Player*>(&entity) != nullptr;
}
} // namespace

// Covers components only; the creators and hooks are installed separately by InstallPlayerClasses.
void RegisterGamePlayerComponents()
{
    ComponentFactoryList::Register(&CreatePlayerComponentByName);
    RegisterLevelObjectComponents();
    RegisterPlayerBehaviourComponents();
}

// Each hook is a plain assignment, so calling this again sets the same functions, and a hook table
// that is reset afterwards loses them until the next call.
void InstallPlayerClasses()
{
    SetGameObjectCreator("HolmakEntity", &NewHolmakEntity);
    SetGameObjectCreator("Player", &NewPlayer);
    SetGameObjectCreator("MapPlayer", &NewMapPlayer);
    HolmakGameHooks::Get().getDebugStartPriority = &GetDebugStartPriority;
    // Filled completely before it is handed over, so the world receives the four functions as one
    // set.
    HolmakWorld::PlayerClasses classes;
    classes.isKind = &IsPlayerKind;
    classes.spawn = &SpawnPlayerKind;
    classes.setUp = &SetUpPlayer;
    classes.roomLoaded = &GiveRoomToPlayer;
    HolmakWorld::SetPlayerClasses(classes);
    HolmakWorld::SetEntryPlacer(&PlaceAtNamedEntry);
    HolmakComponentHooks& components = HolmakComponentHooks::Get();
    // These let code that knows only entities reach player components; each adapter returns false
    // when the entity lacks what it needs.
    components.reprop = &Reprop;
    components.teleportEntry = &ReadTeleportEntry;
    components.setDefaultTarget = &SetDefaultTarget;
    components.combatTarget = &CombatTarget;
    components.setDamageModifierFlag = &SetDamageRuleSwitch;
    components.setContactDisabled = &SetContactDisabled;
    // A reference to the one shared table, so these entries and the two set through Get below end
    // up in the same place.
    PlayerHooks& tiles = PlayerHooks::Get();
    tiles.isTileGrid = &IsTileGrid;
    tiles.triggerCrumblingTiles = &TriggerCrumblingTiles;
    tiles.swapLayerMeshes = &SwapLayerMeshes;
    HolmakGameHooks::Get().damageHook = &DamageHook::OnAnyDamage;
    PlayerHooks::Get().tileCollision = &WorldTileCollision;
    PlayerHooks::Get().destroyTilesInBox = &WorldDestroyTilesInBox;
    InstallLevelObjectHooks();
    HolmakGameHooks::Get().isSideViewPlayer = &IsSideViewPlayer;
    // The run clock asks through this query, which keeps it independent of the player classes.
    RunClock::SetInputLockedQuery(&PlayerInputLocked);
    InstallPlayerBehaviourHooks();
}
