// EquipmentComponent ("Equipment"): what an entity carries. Items are held
// by name in three places: the equipment locations (a named slot with a
// capacity, its items in the order they were equipped), the slotless set
// (equipped items whose definition names no location) and the unequipped
// list (the inventory proper, duplicates allowed). An item's location and
// whether it is consumed come from its definition (SalableInfo); its
// "Equipment"/"Event" elements there run when it is added to or removed
// from the inventory, equipped or unequipped. Equipping into a full
// location first unequips the oldest item and publishes it in the owner's
// datums "HasItemForSellback" and "ItemForSellback".
//
// Names compare byte for byte everywhere except CountItem, which ignores
// case. The definition's "Equipment" element and the saved node have one
// form: "Location" (Name, Capacity; "Equipment"/"Definition" children),
// "Slotless" and "Unequipped". Reading a saved node replaces what the
// definition gave, so starting items are not doubled by a load. Main thread
// only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VMap.h"
#include "foundation/VSet.h"
#include "game/items/ListingEntry.h"

#include <cstdint>

struct EquipmentLocation
{
    int32_t capacity = 0;
    VArray<VString> items; // entry 0 is the oldest
};

class EquipmentComponent : public VSerialComponent
{
    VOST_RTTI(EquipmentComponent, VSerialComponent)

public:
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    void AddToInventory(const VString& item);
    // One entry equal to the name leaves the list; false (and no event) when
    // there is none.
    bool RemoveFromInventory(const VString& item);
    void Equip(const VString& item);
    void Unequip(const VString& item);
    // Equipped in a location (out: its id) or slotless (out: the empty-text id).
    bool HasItem(const VString& item, HashedString& location) const;
    // The record of the location, or a shared empty one; never creates one.
    const EquipmentLocation& FindLocation(HashedString location) const;
    // Unequipped entries equal to the name without regard to case.
    int32_t CountItem(const VString& item) const;
    // The item that equipping this one would push out.
    bool FindDisplacedItem(const VString& item, VString& displaced) const;

    // Listings (cleared first): equipped then unequipped, sorted for the
    // inventory; unequipped then equipped, sorted for selling.
    void BuildInventoryListing(Listing& listing) const;
    void BuildSellListing(Listing& listing) const;
    void AppendEquippedEntries(Listing& listing) const;
    void AppendUnequippedEntries(Listing& listing) const;

    // Keyed by the location's hashed id as a signed number (the map order).
    VMap<int32_t, EquipmentLocation> Locations;
    VSet<VString> Slotless;
    VArray<VString> Unequipped;

private:
    void RunItemEvents(const VString& item, HashedString eventName);
    EquipmentLocation* FindRecord(HashedString location);
    const EquipmentLocation* FindRecord(HashedString location) const;
};

// The first entry byte-for-byte equal to the name; -1 when none.
int32_t IndexOfItem(const VArray<VString>& list, const VString& item);
