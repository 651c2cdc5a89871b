// The items library's start-up registrations.
#include "game/items/ItemsRegistration.h"

#include "entities/VEntity.h"
#include "game/application/HolmakComponentFactory.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/items/EquipmentComponent.h"
#include "game/items/HUDComponent.h"
#include "game/items/LootComponent.h"
#include "game/items/PlayerInventoryDialog.h"
#include "game/items/SalableComponent.h"
#include "game/items/SalableInfo.h"
#include "game/items/VendorComponent.h"
#include "game/player/PlayerHooks.h"

namespace
{
// Adapters here let code elsewhere reach the item components through plain function pointers,
// without including their headers. Each one looks up the component on the entity it is given,
// forwards the call and returns false when the component is absent, leaving any output parameter
// untouched. Answers travel in output parameters, so a missing component stays distinct from an
// answer of no or zero. The registration function at the end adds the component classes to the
// factory and then stores the adapters in the two hook tables.
bool RollLoot(VEntity& entity)
{
    LootComponent* loot = entity.GetComponent<LootComponent>();
    if (loot == nullptr)
    {
        return false;
    }
    // Two nulls leave the place to the component and roll every opportunity it has.
    loot->Roll(nullptr, nullptr);
    return true;
}

// Rolls only the opportunity whose name matches the trigger, and drops at the given point.
bool RollLootAt(VEntity& entity, float x, float y, HashedString trigger)
{
    LootComponent* loot = entity.GetComponent<LootComponent>();
    if (loot == nullptr)
    {
        return false;
    }
    const VVec2 position(x, y);
    // Roll reads both pointers during the call and does not keep them, so the addresses of a local
    // and a parameter are enough.
    loot->Roll(&position, &trigger);
    return true;
}

// True means that the entity has a HUD, not that its visibility changed.
bool SetHudSuppressed(VEntity& entity, HashedString id, bool suppressed)
{
    HUDComponent* hud = entity.GetComponent<HUDComponent>();
    if (hud == nullptr)
    {
        return false;
    }
    hud->SetSuppressed(id, suppressed);
    return true;
}

EquipmentComponent* EquipmentOf(VEntity& entity)
{
    return entity.GetComponent<EquipmentComponent>();
}

VendorComponent* VendorOf(VEntity& entity)
{
    return entity.GetComponent<VendorComponent>();
}

// The operation is a template argument, so each use becomes an ordinary function whose address
// fits a hook. Its true says that the component was found and called, not that the item was known
// or moved.
template <void (EquipmentComponent::*Op)(const VString&)>
bool OnEquipment(VEntity& entity, const VString& item)
{
    EquipmentComponent* equipment = EquipmentOf(entity);
    if (equipment == nullptr)
    {
        return false;
    }
    (equipment->*Op)(item);
    return true;
}

// False when nothing was removed, so a caller pays only for removed units.
bool RemoveFromInventory(VEntity& entity, const VString& item)
{
    EquipmentComponent* equipment = EquipmentOf(entity);
    return equipment != nullptr && equipment->RemoveFromInventory(item);
}

// Counts unequipped entries only and ignores case, so an equipped item does not add to the result.
bool CountItem(VEntity& entity, const VString& item, int32_t& count)
{
    EquipmentComponent* equipment = EquipmentOf(entity);
    if (equipment == nullptr)
    {
        return false;
    }
    count = equipment->CountItem(item);
    return true;
}

bool HoldsItem(VEntity& entity, const VString& item, bool& holds)
{
    EquipmentComponent* equipment = EquipmentOf(entity);
    if (equipment == nullptr)
    {
        return false;
    }
    HashedString location;
    // Both tests compare exact bytes, unlike CountItem: with "Sword" in the list, asking for
    // "sword" counts 1 but does not hold. The location is required by HasItem and dropped here.
    holds = IndexOfItem(equipment->Unequipped, item) >= 0 || equipment->HasItem(item, location);
    return true;
}

bool LocationItems(VEntity& entity, HashedString location, VArray<VString>& out)
{
    EquipmentComponent* equipment = EquipmentOf(entity);
    if (equipment == nullptr)
    {
        return false;
    }
    // The caller gets its own copy of the list. An unknown location yields the shared empty
    // record, so the output becomes empty and the result is still true.
    out = equipment->FindLocation(location).items;
    return true;
}

// What the player's attack spawns and holds out: the first item at the location.
bool FirstEquippedItem(VEntity& entity, HashedString location, VString& definition)
{
    EquipmentComponent* equipment = EquipmentOf(entity);
    if (equipment == nullptr)
    {
        return false;
    }
    const EquipmentLocation& held = equipment->FindLocation(location);
    // An empty or unknown location is a failure here, unlike in LocationItems, because there is no
    // item to name.
    if (held.items.count == 0)
    {
        return false;
    }
    // Entry 0 is the oldest item, the same one that Equip pushes out first when the location is
    // full.
    definition = held.items[0];
    return true;
}

bool StockOf(VEntity& vendor, const VString& item, int32_t& stock)
{
    VendorComponent* component = VendorOf(vendor);
    if (component == nullptr)
    {
        return false;
    }
    const ListingEntry* entry = component->FindStock(item);
    // An item missing from the stock reads as -1, the value an entry of unlimited stock also
    // carries.
    stock = entry != nullptr ? entry->count : -1;
    return true;
}

bool DecrementStock(VEntity& vendor, const VString& item)
{
    VendorComponent* component = VendorOf(vendor);
    if (component == nullptr)
    {
        return false;
    }
    // The result reports only that the vendor component exists; what happened to the stock is not
    // passed on.
    component->DecrementStock(item);
    return true;
}

// The return value says whether there was a vendor to ask, and the allowed flag holds its verdict.
// A caller must check the first before reading the second.
bool CanSell(VEntity& vendor, const VString& item, int32_t price, int32_t coins, bool& allowed)
{
    VendorComponent* component = VendorOf(vendor);
    if (component == nullptr)
    {
        return false;
    }
    allowed = component->CanSell(item, price, coins);
    return true;
}
} // namespace

void RegisterGameItemsComponents()
{
    HolmakComponentFactory::RegisterClass<LootComponent>();
    HolmakComponentFactory::RegisterClass<HUDComponent>();
    HolmakComponentFactory::RegisterClass<EquipmentComponent>();
    HolmakComponentFactory::RegisterClass<SalableComponent>();
    HolmakComponentFactory::RegisterClass<VendorComponent>();

    // Users of these hooks test for null, as the HUD does, so a pointer not yet stored here
    // switches a feature off instead of crashing.
    HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
    hooks.rollLoot = &RollLoot;
    hooks.rollLootAt = &RollLootAt;
    hooks.setHudSuppressed = &SetHudSuppressed;
    hooks.equip = &OnEquipment<&EquipmentComponent::Equip>;
    hooks.unequip = &OnEquipment<&EquipmentComponent::Unequip>;
    hooks.addToInventory = &OnEquipment<&EquipmentComponent::AddToInventory>;
    hooks.removeFromInventory = &RemoveFromInventory;
    hooks.countItem = &CountItem;
    hooks.holdsItem = &HoldsItem;
    hooks.locationItems = &LocationItems;
    // These three need no adapter: they answer from the item's definition, so no component has to
    // be found first.
    hooks.isConsumable = &SalableInfo::IsConsumable;
    hooks.isEquippable = &SalableInfo::IsEquippable;
    hooks.isSalable = &SalableInfo::IsSalable;
    hooks.stockOf = &StockOf;
    hooks.decrementStock = &DecrementStock;
    hooks.vendorCanSell = &CanSell;

    // The player code has a table of its own, separate from the component hooks above.
    PlayerHooks::Get().buildPlayerInventoryDialog = &BuildPlayerInventoryDialog;
    PlayerHooks::Get().firstEquippedItem = &FirstEquippedItem;
}
