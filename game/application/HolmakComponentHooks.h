// HolmakComponentHooks: what the script words and scenes need of the game's
// own components, whose classes live in the world, player and items
// libraries. Each library fills the entries of its components at the
// program's start; the words ask them. An empty entry means the component is
// not there yet: a command then does nothing and a condition answers false,
// as for an entity that lacks the component.
//
// Every entry that takes an entity answers false when the entity has no such
// component (and then changes nothing).
#pragma once

#include "foundation/Handle.h"
#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VString.h"

#include <cstdint>

class HolmakGame;
class VEntity;

// One entry of a teleport component: where it sends the player.
struct HolmakTeleportTarget
{
    HashedString map;
    int32_t roomX = 0;
    int32_t roomY = 0;
    HashedString entry;
};

struct HolmakComponentHooks
{
    // --- player and action components ---
    // The player base class's re-prop operation.
    bool (*reprop)(VEntity& player) = nullptr;
    // FlyingComponent: the flying flag; a random phase with its height offset.
    bool (*setFlying)(VEntity& entity, bool on) = nullptr;
    bool (*initFlyingPhase)(VEntity& entity) = nullptr;
    // CrawlComponent::Start.
    bool (*startCrawl)(VEntity& entity, bool a, bool anywhere) = nullptr;
    // AttachmentInformantComponent::SetNextThrow.
    bool (*setNextThrow)(VEntity& entity, Handle thrower, const VString& definition) = nullptr;
    // CombatComponent::GetTarget (the none handle when it has none).
    bool (*combatTarget)(VEntity& entity, Handle& target) = nullptr;
    // CombatComponent::SetDefaultTarget.
    bool (*setDefaultTarget)(VEntity& entity, Handle target, float time) = nullptr;
    // DamageComponent: the switch of every rule of a name.
    bool (*setDamageModifierFlag)(VEntity& entity, bool on, HashedString name) = nullptr;
    // ContactComponent: its disabled flag.
    bool (*setContactDisabled)(VEntity& entity, bool disabled) = nullptr;
    // BGMusicComponent::SetOverride (an empty tune clears it).
    bool (*setMusicOverride)(VEntity& entity, const VString& tune, bool suppressPause) = nullptr;
    // Cam2DComponent::TimeDilationStep toward the target.
    bool (*cameraDilationStep)(VEntity& entity, Handle target) = nullptr;

    // --- items, economy and progress components ---
    // EquipmentComponent.
    bool (*equip)(VEntity& entity, const VString& item) = nullptr;
    bool (*unequip)(VEntity& entity, const VString& item) = nullptr;
    bool (*addToInventory)(VEntity& entity, const VString& item) = nullptr;
    // False as well when no unit of that exact name was there to remove.
    bool (*removeFromInventory)(VEntity& entity, const VString& item) = nullptr;
    // The number of that item held.
    bool (*countItem)(VEntity& entity, const VString& item, int32_t& count) = nullptr;
    // Whether the inventory name list (byte for byte) or HasItem holds it.
    bool (*holdsItem)(VEntity& entity, const VString& item, bool& holds) = nullptr;
    // The item list of a location (empty when the location is absent).
    bool (*locationItems)(VEntity& entity, HashedString location, VArray<VString>& out) = nullptr;
    // SalableInfo of an item's definition.
    bool (*isConsumable)(const VString& item) = nullptr;
    bool (*isEquippable)(const VString& item) = nullptr;
    bool (*isSalable)(const VString& item) = nullptr;
    // VendorComponent: the stock left of an item (negative: unlimited) and
    // its decrement.
    bool (*stockOf)(VEntity& vendor, const VString& item, int32_t& stock) = nullptr;
    bool (*decrementStock)(VEntity& vendor, const VString& item) = nullptr;
    // VendorComponent::CanSell: whether a customer with the coins may buy
    // one unit at the price (the entry is not sold out, the coins cover it).
    bool (*vendorCanSell)(VEntity& vendor, const VString& item, int32_t price, int32_t coins,
                          bool& allowed) = nullptr;
    // LootComponent::Roll with no position and no trigger.
    bool (*rollLoot)(VEntity& entity) = nullptr;
    // LootComponent::Roll at a position for one trigger (a destroyed tile).
    bool (*rollLootAt)(VEntity& entity, float x, float y, HashedString trigger) = nullptr;
    // EventLockComponent: one lock more (true) or less; the lock count.
    bool (*adjustEventLock)(VEntity& world, bool lock) = nullptr;
    bool (*eventLockCount)(VEntity& world, int32_t& count) = nullptr;
    // GroupComponent::SetValue and GetValue.
    bool (*groupSetValue)(VEntity& entity, HashedString name) = nullptr;
    bool (*groupGetValue)(VEntity& entity, HashedString name) = nullptr;
    // HUDComponent: an id into or out of its suppression set.
    bool (*setHudSuppressed)(VEntity& entity, HashedString id, bool suppressed) = nullptr;
    // LivesComponent: "Lives" grows by n.
    bool (*addLives)(VEntity& entity, int32_t n) = nullptr;
    // LivesComponent: the lives left.
    bool (*livesOf)(VEntity& entity, int32_t& lives) = nullptr;
    // PlayTimeComponent: the play time in seconds.
    bool (*playTimeOf)(VEntity& entity, float& seconds) = nullptr;
    // The entity carries a RolloverComponent (its state survives a death).
    bool (*hasRollover)(VEntity& entity) = nullptr;
    // NewGamePlusComponent: "PotentialLevel" grows by n.
    bool (*addPotentialLevel)(VEntity& entity, int32_t n) = nullptr;
    // SecretComponent: "bVisible".
    bool (*secretVisible)(VEntity& entity, bool& visible) = nullptr;
    // SplitsComponent::ResetCurrent.
    bool (*resetSplits)(VEntity& entity) = nullptr;
    // SplitsComponent: the current run time and whether the run is in
    // speedrun mode; UpdateRecord keeps the run when it beat the record.
    bool (*splitsRun)(VEntity& entity, float& runTime, bool& speedrun) = nullptr;
    bool (*updateSplitsRecord)(VEntity& entity) = nullptr;
    // SplitsComponent: the run time becomes the level's split unless that
    // split is set already (once per run); false without the component or
    // for a level the splits do not hold.
    bool (*markLevelSplit)(VEntity& entity, int32_t level) = nullptr;
    // TeleportComponent::FindOrAddEntry.
    bool (*teleportEntry)(VEntity& entity, HashedString name, HolmakTeleportTarget& out) = nullptr;
    // TitleComponent's title and subtitle, through the game's strings.
    bool (*titleTexts)(VEntity& entity, VString& title, VString& subtitle) = nullptr;

    // --- the world ---
    // Writes the next location, goes there with the two load flags and
    // places the player at the entry.
    void (*setNextLocationAndLoad)(HolmakGame& game, HashedString map, HashedString entry, uint8_t roomFlags,
                                   uint8_t forceReload, int32_t roomX, int32_t roomY) = nullptr;
    // The current room's entity instances.
    void (*spawnRoomEntities)(HolmakGame& game, bool flag) = nullptr;
    // The previous-room mesh of each layer of a world entity.
    void (*hidePreviousMeshes)(VEntity& world) = nullptr;
    // The destructible tiles around a point of the game's map.
    void (*destroyTilesInRadius)(HolmakGame& game, float x, float y, float radius) = nullptr;

    // The one table; tests reset it with Reset.
    static HolmakComponentHooks& Get();
    static void Reset();
};
