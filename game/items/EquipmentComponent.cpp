// EquipmentComponent: inventory, equipment and their item events.
#include "game/items/EquipmentComponent.h"

#include "entities/ComponentMessages.h"
#include "entities/ObjectCast.h"
#include "entities/VDataComponent.h"
#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "game/items/SalableInfo.h"

#include <cstdio>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Stores the 32-bit hash as a signed map key; IdOfKey turns it back without loss, so 0xFFFFFFFF
// becomes -1 and then 0xFFFFFFFF again.
int32_t Key(HashedString id)
{
    return static_cast<int32_t>(id.GetId());
}

HashedString IdOfKey(int32_t key)
{
    return HashedString(static_cast<uint32_t>(key));
}

// The "Definition" of each "Equipment" child; children without one give the
// empty name when emptyForMissing, else are skipped.
template <typename Fn>
void EachDefinition(const EZNode& node, bool emptyForMissing, Fn fn)
{
    static const HashedString equipmentKey = Id("Equipment");
    static const HashedString definitionKey = Id("Definition");
    for (EZNode::ChildIterator it(equipmentKey, node); it.IsValid(); it.Next())
    {
        if (it.Get().HasValue(definitionKey))
        {
            fn(it.Get().GetValue(definitionKey));
        }
        else if (emptyForMissing)
        {
            fn(VString());
        }
    }
}

// Writes the same "Equipment" child with a "Definition" that EachDefinition reads, so Save and
// Load have to change together.
void AddDefinitionChild(EZNode& parent, const VString& item)
{
    EZNode child;
    child.SetName(Id("Equipment"));
    child.SetText(Id("Definition"), item);
    parent.AddChild(child);
}
} // namespace

// Gives the first match by VString's ==, or -1. With duplicates in a list, a caller that removes
// by this index takes out one copy and leaves the rest.
int32_t IndexOfItem(const VArray<VString>& list, const VString& item)
{
    for (uint32_t i = 0; i < list.count; ++i)
    {
        if (list[i] == item)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Adds to what the component already holds, except that a save first empties the inventory and the
// slotless set. Locations are not emptied: one the save does not mention keeps what the definition
// gave it.
void EquipmentComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString locationKey = Id("Location");
    static const HashedString slotlessKey = Id("Slotless");
    static const HashedString unequippedKey = Id("Unequipped");
    static const HashedString nameKey = Id("Name");
    static const HashedString capacityKey = Id("Capacity");
    if (fromSave && !node.IsNull())
    {
        // The saved node holds the whole state: what the definition put into
        // the inventory and the slotless set is in it already.
        Slotless.Clear();
        Unequipped.RemoveAll();
    }
    for (EZNode::ChildIterator it(locationKey, node); it.IsValid(); it.Next())
    {
        const EZNode& location = it.Get();
        // A location needs both a name and a capacity; without either it is dropped together with
        // its items.
        if (!location.HasValue(nameKey) || !location.HasValue(capacityKey))
        {
            continue;
        }
        EquipmentLocation record;
        record.capacity = location.GetValue(capacityKey).ToInt();
        EachDefinition(location, false, [&record](const VString& item) { record.items.Add(item); });
        // The record is stored whole, so a saved location takes the place of the definition's of
        // that name and their items are not merged. The number of items is not checked against the
        // capacity here.
        Locations.Set(Key(location.GetValue(nameKey).ToHashedId()), record);
    }
    for (EZNode::ChildIterator it(slotlessKey, node); it.IsValid(); it.Next())
    {
        EachDefinition(it.Get(), true, [this](const VString& item) { Slotless.Insert(item); });
    }
    for (EZNode::ChildIterator it(unequippedKey, node); it.IsValid(); it.Next())
    {
        EachDefinition(it.Get(), true, [this](const VString& item) { Unequipped.Add(item); });
    }
}

HashedString EquipmentComponent::GetDataName() const
{
    static const HashedString name = Id("Equipment");
    return name;
}

void EquipmentComponent::Save(EZNode& node, VArray<VString>&)
{
    for (auto it = Locations.Begin(); it.IsValid(); it.Next())
    {
        EZNode location;
        location.SetName(Id("Location"));
        const char* name = IdOfKey(it.node->key).GetText();
        location.SetText(Id("Name"), name != nullptr ? name : "");
        char capacity[16];
        // The longest value, "-2147483648", takes 12 bytes with its terminator and fits the
        // buffer.
        std::snprintf(capacity, sizeof capacity, "%d", it.node->value.capacity);
        location.SetText(Id("Capacity"), capacity);
        for (const VString& item : it.node->value.items)
        {
            AddDefinitionChild(location, item);
        }
        node.AddChild(location);
    }
    // Added even when the set is empty, as is "Unequipped" below, so the saved node shows both as
    // empty and not as absent.
    EZNode& slotless = node.GetOrAddChild(Id("Slotless"));
    for (auto it = Slotless.Begin(); it.IsValid(); it.Next())
    {
        AddDefinitionChild(slotless, it.node->key);
    }
    EZNode& unequipped = node.GetOrAddChild(Id("Unequipped"));
    for (const VString& item : Unequipped)
    {
        AddDefinitionChild(unequipped, item);
    }
}

// Looks the item's definition up and delivers each event of that name found under its "Equipment"
// nodes, with the owner as both handles, or empty handles if there is no owner. The messages may
// come back into this component, so a caller must not rely on a reference into Locations or an
// index it took before this call.
void EquipmentComponent::RunItemEvents(const VString& item, HashedString eventName)
{
    static const HashedString equipmentKey = Id("Equipment");
    static const HashedString eventKey = Id("Event");
    static const HashedString nameKey = Id("Name");
    // A copy: the events may load definitions or change this component.
    const EZNode definition = SalableInfo::GetDefinition(item);
    const Handle self = GetOwner() != nullptr ? GetOwner()->GetHandle() : Handle();
    for (EZNode::ChildIterator e(equipmentKey, definition); e.IsValid(); e.Next())
    {
        for (EZNode::ChildIterator ev(eventKey, e.Get()); ev.IsValid(); ev.Next())
        {
            if (ev.Get().GetValue(nameKey).ToHashedId() == eventName)
            {
                DeliverMessages(this, ev.Get(), self, self);
            }
        }
    }
}

// Gives null for an unknown location and creates nothing, unlike the Locations[] access in Equip.
EquipmentLocation* EquipmentComponent::FindRecord(HashedString location)
{
    auto* node = Locations.Find(Key(location));
    return node != nullptr ? &node->value : nullptr;
}

const EquipmentLocation* EquipmentComponent::FindRecord(HashedString location) const
{
    const auto* node = Locations.Find(Key(location));
    return node != nullptr ? &node->value : nullptr;
}

// The item is in the list before its event runs, so a handler already finds it there. Duplicates
// are kept as separate entries, which CountItem and the listings add up.
void EquipmentComponent::AddToInventory(const VString& item)
{
    Unequipped.Add(item);
    RunItemEvents(item, Id("OnAddedToInventory"));
}

// Takes out one copy, the first, and runs the event only if there was one. False means nothing
// changed.
bool EquipmentComponent::RemoveFromInventory(const VString& item)
{
    const int32_t index = IndexOfItem(Unequipped, item);
    if (index < 0)
    {
        return false;
    }
    Unequipped.RemoveAt(static_cast<uint32_t>(index));
    RunItemEvents(item, Id("OnRemovedFromInventory"));
    return true;
}

// Tells what Equip would push out, without changing anything. A slotless item is displaced only by
// itself, when it is already worn. In a full location the first item goes: with capacity 2 and
// items A, B the answer for C is A. An empty location displaces nothing, even at capacity 0.
bool EquipmentComponent::FindDisplacedItem(const VString& item, VString& displaced) const
{
    displaced = VString();
    const HashedString location = SalableInfo::GetLocation(item);
    if (SalableInfo::IsNoLocation(location))
    {
        if (Slotless.Contains(item))
        {
            displaced = item;
            return true;
        }
        return false;
    }
    const EquipmentLocation* record = FindRecord(location);
    // Widened to 64 bits because the count is unsigned and the capacity signed; compared directly,
    // a capacity of -1 would turn into a huge number.
    if (record != nullptr && record->items.count > 0 &&
        static_cast<int64_t>(record->items.count) >= static_cast<int64_t>(record->capacity))
    {
        displaced = record->items[0];
        return true;
    }
    return false;
}

// Makes room first, then stores the item, then reports. With capacity 2 and items A, B, equipping
// C sends A to the inventory through Unequip, moves C out of it and leaves B, C, with A as the
// item for sellback. A consumable is not taken from the inventory, and without a location it is
// not stored anywhere here.
void EquipmentComponent::Equip(const VString& item)
{
    const bool consumable = SalableInfo::IsConsumable(item);
    const HashedString location = SalableInfo::GetLocation(item);
    VString displaced;
    const bool pushedOut = FindDisplacedItem(item, displaced);
    if (pushedOut)
    {
        Unequip(displaced);
    }
    if (SalableInfo::IsNoLocation(location))
    {
        // An item that was already worn has just been taken off by Unequip above, so it is found
        // here only if an event put it back.
        if (Slotless.Contains(item))
        {
            if (!consumable)
            {
                return;
            }
        }
        else if (!consumable)
        {
            RemoveFromInventory(item);
            Slotless.Insert(item);
        }
    }
    else
    {
        // Creates a record for a location not known yet.
        EquipmentLocation& record = Locations[Key(location)];
        if (record.capacity == 1)
        {
            if (!consumable)
            {
                // The result is not looked at: an item that is not in the inventory is equipped
                // all the same, just without the removal event.
                RemoveFromInventory(item);
            }
            // Looked up again because the removal event may have changed Locations and left the
            // first reference stale.
            EquipmentLocation& again = Locations[Key(location)];
            again.items.SetToSingle(item);
        }
        else if (static_cast<int64_t>(record.items.count) < static_cast<int64_t>(record.capacity))
        {
            if (!consumable)
            {
                RemoveFromInventory(item);
            }
            Locations[Key(location)].items.Add(item);
        }
        else if (!consumable)
        {
            return;
        }
    }
    if (VDataComponent* data = ObjectCast<VDataComponent>(GetOwner()))
    {
        static const HashedString hasKey = Id("HasItemForSellback");
        static const HashedString itemKey = Id("ItemForSellback");
        data->AddDatum(hasKey);
        // Both values are written on each completed equip, so the answer of an earlier one does
        // not linger. With nothing pushed out the flag is false and the name empty.
        data->SetDatum(hasKey, VDatum(pushedOut));
        data->AddDatum(itemKey);
        data->SetDatum(itemKey, VDatum(displaced));
    }
    RunItemEvents(item, Id("OnEquipped"));
}

// The event runs first, while the item is still in its place, and before it is known whether the
// item is worn at all. If it is not, nothing moves and the inventory gains nothing.
void EquipmentComponent::Unequip(const VString& item)
{
    RunItemEvents(item, Id("OnUnequipped"));
    const HashedString location = SalableInfo::GetLocation(item);
    if (SalableInfo::IsNoLocation(location))
    {
        if (!Slotless.Contains(item))
        {
            return;
        }
        Slotless.Erase(item);
    }
    else
    {
        // Looked up after the event, which may have changed the locations.
        EquipmentLocation* record = FindRecord(location);
        if (record == nullptr)
        {
            return;
        }
        const int32_t index = IndexOfItem(record->items, item);
        if (index < 0)
        {
            return;
        }
        record->items.RemoveAt(static_cast<uint32_t>(index));
    }
    // Only now, with the item out of its place, does it join the inventory and run
    // "OnAddedToInventory".
    AddToInventory(item);
}

// Searches equipped items only, not the inventory. The location is written only on success, and a
// slotless item gives the id of the empty text.
bool EquipmentComponent::HasItem(const VString& item, HashedString& location) const
{
    for (auto it = Locations.Begin(); it.IsValid(); it.Next())
    {
        if (IndexOfItem(it.node->value.items, item) >= 0)
        {
            location = IdOfKey(it.node->key);
            return true;
        }
    }
    if (Slotless.Contains(item))
    {
        location = Id("");
        return true;
    }
    return false;
}

const EquipmentLocation& EquipmentComponent::FindLocation(HashedString location) const
{
    // One shared empty record, so the returned reference stays valid for an unknown location and
    // none is created.
    static const EquipmentLocation empty;
    const EquipmentLocation* record = FindRecord(location);
    return record != nullptr ? *record : empty;
}

// Counts copies in the inventory only, and ignores case where the other lookups use ==.
int32_t EquipmentComponent::CountItem(const VString& item) const
{
    int32_t n = 0;
    for (const VString& entry : Unequipped)
    {
        if (entry.EqualsNoCase(item))
        {
            ++n;
        }
    }
    return n;
}

void EquipmentComponent::AppendEquippedEntries(Listing& listing) const
{
    for (auto it = Locations.Begin(); it.IsValid(); it.Next())
    {
        for (const VString& item : it.node->value.items)
        {
            // Equipped items are not merged: each gets an entry with count 1, and the 1 in the
            // third place sets it apart from unequipped entries, which have 0.
            listing.Add(ListingEntry{item, 1, 1, 0});
        }
    }
    for (auto it = Slotless.Begin(); it.IsValid(); it.Next())
    {
        listing.Add(ListingEntry{it.node->key, 1, 1, 0});
    }
}

void EquipmentComponent::AppendUnequippedEntries(Listing& listing) const
{
    // Merging happens in a list of its own, so an unequipped copy never adds to the count of an
    // equipped entry already in the listing. An inventory of potion, sword, potion gives potion
    // with count 2 and sword with count 1.
    Listing pass;
    for (const VString& item : Unequipped)
    {
        bool merged = false;
        for (ListingEntry& entry : pass)
        {
            if (entry.name == item)
            {
                ++entry.count;
                merged = true;
                break;
            }
        }
        if (!merged)
        {
            pass.Add(ListingEntry{item, 1, 0, 0});
        }
    }
    listing.Append(pass);
}

void EquipmentComponent::BuildInventoryListing(Listing& listing) const
{
    listing.RemoveAll();
    AppendEquippedEntries(listing);
    AppendUnequippedEntries(listing);
    SortListing(listing.count, listing.begin(), 3);
}

// Holds the same entries as BuildInventoryListing but appends the unequipped ones first and sorts
// with a different last argument. Whatever the listing held before is dropped.
void EquipmentComponent::BuildSellListing(Listing& listing) const
{
    listing.RemoveAll();
    AppendUnequippedEntries(listing);
    AppendEquippedEntries(listing);
    SortListing(listing.count, listing.begin(), 2);
}
