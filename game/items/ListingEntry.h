// ListingEntry: one line of an item listing (the inventory dialog, a
// vendor's stock, the sell list), and the listing order. Three comparator
// chains order listings: 1 a vendor's stock (list priority, equippable,
// location score, cheaper first), 2 the sell list (unequipped first,
// equippable, location score, dearer first), 3 the inventory (equipped
// first, then as 2). The sort is stable: entries a chain ties keep the
// order the builders appended them in. Main thread only.
#pragma once

#include "foundation/VArray.h"
#include "foundation/VString.h"

#include <cstdint>

struct ListingEntry
{
    VString name;
    int32_t count = -1; // -1: no count (a vendor's unlimited stock)
    uint8_t equipped = 0;
    uint8_t changed = 0; // a vendor's stock differs from its definition
};

using Listing = VArray<ListingEntry>;

// Negative: a first; positive: b first; 0: no preference. Chains 1 to 3.
int32_t CompareListingEntries(const ListingEntry& a, const ListingEntry& b, int32_t chain);
// A bidirectional bubble sort through the chain.
void SortListing(uint32_t count, ListingEntry* entries, int32_t chain);
