// ListingEntry: the comparator chains and the listing sort.
#include "game/items/ListingEntry.h"

#include "game/items/SalableInfo.h"

#include <utility>

namespace
{
using Comparator = int32_t (*)(const ListingEntry&, const ListingEntry&);

// Equal values and values that do not compare give no preference.
int32_t HigherFirst(float a, float b)
{
    if (a > b)
    {
        return -1;
    }
    if (a < b)
    {
        return 1;
    }
    return 0;
}

int32_t CompareListPriority(const ListingEntry& a, const ListingEntry& b)
{
    // Priorities are looked up by name at each comparison, so nothing is cached in the entries.
    return HigherFirst(SalableInfo::GetListPriority(a.name), SalableInfo::GetListPriority(b.name));
}

int32_t CompareEquippable(const ListingEntry& a, const ListingEntry& b)
{
    const bool ea = SalableInfo::IsEquippable(a.name);
    const bool eb = SalableInfo::IsEquippable(b.name);
    return ea == eb ? 0 : (ea ? -1 : 1);
}

int32_t CompareUnequippedFirst(const ListingEntry& a, const ListingEntry& b)
{
    const bool ea = a.equipped != 0;
    const bool eb = b.equipped != 0;
    return ea == eb ? 0 : (ea ? 1 : -1);
}

// Negating swaps the preference and keeps a tie at 0, so the two orders cannot drift apart.
int32_t CompareEquippedFirst(const ListingEntry& a, const ListingEntry& b)
{
    return -CompareUnequippedFirst(a, b);
}

// Only the order of the scores counts: primary before secondary, and both before anything else,
// including items without a location.
int32_t LocationScore(const VString& item)
{
    static const HashedString primary = HashedString::FromText("Primary");
    static const HashedString secondary = HashedString::FromText("Secondary");
    const HashedString location = SalableInfo::GetLocation(item);
    return location == primary ? 1000 : (location == secondary ? 100 : 0);
}

int32_t CompareLocationScore(const ListingEntry& a, const ListingEntry& b)
{
    const int32_t sa = LocationScore(a.name);
    const int32_t sb = LocationScore(b.name);
    return sa == sb ? 0 : (sa > sb ? -1 : 1);
}

int32_t CompareBaseValueDescending(const ListingEntry& a, const ListingEntry& b)
{
    return HigherFirst(SalableInfo::GetBaseValue(a.name), SalableInfo::GetBaseValue(b.name));
}

int32_t CompareBaseValueAscending(const ListingEntry& a, const ListingEntry& b)
{
    return -CompareBaseValueDescending(a, b);
}

// Each chain must fill all four steps, since the comparison calls every slot without a null test.
struct Chain
{
    Comparator steps[4];
};

const Chain kChains[3] = {
    {{&CompareListPriority, &CompareEquippable, &CompareLocationScore, &CompareBaseValueAscending}},
    {{&CompareUnequippedFirst, &CompareEquippable, &CompareLocationScore, &CompareBaseValueDescending}},
    {{&CompareEquippedFirst, &CompareEquippable, &CompareLocationScore, &CompareBaseValueDescending}},
};
} // namespace

int32_t CompareListingEntries(const ListingEntry& a, const ListingEntry& b, int32_t chain)
{
    // An unknown chain ties everything, so sorting with it leaves the list as it was.
    if (chain < 1 || chain > 3)
    {
        return 0;
    }
    for (Comparator step : kChains[chain - 1].steps)
    {
        // The first step with a preference decides, and later steps only break ties. In chain 1 a
        // higher list priority wins whatever the prices are.
        if (const int32_t answer = step(a, b); answer != 0)
        {
            return answer;
        }
    }
    return 0;
}

// Passes alternate in direction, with lo as the start of a pass and hi as its end. For four
// entries the passes run from 0 to 3, from 2 back to 0, then from 1 to 2, each leaving one more
// entry in its final place.
void SortListing(uint32_t count, ListingEntry* entries, int32_t chain)
{
    if (count < 2 || entries == nullptr)
    {
        return;
    }
    int32_t lo = 0;
    int32_t hi = static_cast<int32_t>(count) - 1;
    int32_t step = 1;
    for (;;)
    {
        bool swapped = false;
        for (int32_t i = lo; i != hi; i += step)
        {
            // On a backward pass the neighbour lies before the current entry, so the step's sign
            // flips the answer. The strict test leaves ties unswapped, which is what keeps the
            // sort stable.
            if (step * CompareListingEntries(entries[i], entries[i + step], chain) > 0)
            {
                std::swap(entries[i], entries[i + step]);
                swapped = true;
            }
        }
        // A pass without a swap proves the rest is in order.
        if (!swapped)
        {
            return;
        }
        const int32_t oldLo = lo;
        lo = hi - step;
        hi = oldLo;
        step = -step;
        if (lo == hi)
        {
            return;
        }
    }
}
