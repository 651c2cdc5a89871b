// VCollisionGrid: the broad phase's open-addressed table of cells.
#include "physics/VCollisionGrid.h"

#include <utility>

// Keeps entry numbers per cell in a linearly probed table whose size is a power of two, so that
// mask can wrap the probe. EntryAt lets Add and Remove address a cell's four slot entries and its
// overflow list as one run: index 5 is element 1 of the list. An emptied cell keeps its key, since
// freeing its slot would cut the probe chain of cells behind it; only Rebuild and Clear drop
// cells. Slot references and views do not outlive a Rebuild.
uint32_t& VCollisionGrid::EntryAt(Slot& slot, uint32_t i)
{
    return i < kInline ? slot.head[i] : lists[slot.more][i - kInline];
}

void VCollisionGrid::Add(int32_t x, int32_t y, uint32_t entry)
{
    // At most half full, so probes stay short and always end.
    if ((usedSlots + 1) * 2 > slots.size())
    {
        // Must come before the probe, as it moves slots and changes mask. With 64 slots the 33rd
        // cell triggers it (66 > 64) and the table grows to 128.
        Rebuild(usedSlots + 1, true);
    }
    const uint64_t key = Key(x, y);
    uint32_t i = SlotOf(key);
    for (;; i = (i + 1) & mask)
    {
        if (slots[i].count == kFree || slots[i].key == key)
        {
            break;
        }
    }
    Slot& slot = slots[i];
    if (slot.count == kFree)
    {
        slot.key = key;
        slot.count = 0;
        slot.more = kNoList;
        ++usedSlots;
    }
    else if (slot.count == 0)
    {
        // An emptied cell is refilled; it never left usedSlots.
        --emptyCells;
    }
    if (slot.count < kInline)
    {
        slot.head[slot.count] = entry;
    }
    else
    {
        if (slot.more == kNoList)
        {
            if (!spare.empty())
            {
                slot.more = spare.back();
                spare.pop_back();
            }
            else
            {
                slot.more = static_cast<uint32_t>(lists.size());
                lists.emplace_back();
            }
        }
        lists[slot.more].push_back(entry);
    }
    ++slot.count;
}

void VCollisionGrid::Remove(int32_t x, int32_t y, uint32_t entry)
{
    Slot* slot = const_cast<Slot*>(FindSlot(Key(x, y)));
    if (slot == nullptr)
    {
        return;
    }
    uint32_t at = 0;
    while (at < slot->count && EntryAt(*slot, at) != entry)
    {
        ++at;
    }
    if (at == slot->count)
    {
        return;
    }
    const uint32_t last = slot->count - 1;
    // The last entry fills the hole, so order within a cell changes.
    EntryAt(*slot, at) = EntryAt(*slot, last);
    if (last >= kInline)
    {
        lists[slot->more].pop_back();
    }
    slot->count = last;
    // Going from five entries to four has just emptied the list, so the next cell to take it from
    // spare starts at element 0.
    if (slot->count <= kInline && slot->more != kNoList)
    {
        spare.push_back(slot->more);
        slot->more = kNoList;
    }
    if (slot->count == 0)
    {
        ++emptyCells;
    }
}

void VCollisionGrid::Clear()
{
    slots.clear();
    lists.clear();
    spare.clear();
    mask = 0;
    usedSlots = 0;
    emptyCells = 0;
}

void VCollisionGrid::Rebuild(std::size_t cellsWanted, bool keepEmpty)
{
    std::size_t size = 64;
    while (size < cellsWanted * 2)
    {
        size *= 2;
    }
    std::vector<Slot> old(size);
    old.swap(slots);
    mask = static_cast<uint32_t>(size - 1);
    usedSlots = 0;
    for (const Slot& slot : old)
    {
        if (slot.count == kFree || (!keepEmpty && slot.count == 0))
        {
            continue;
        }
        uint32_t i = SlotOf(slot.key);
        while (slots[i].count != kFree)
        {
            i = (i + 1) & mask;
        }
        // The copied slot keeps its list number, so lists stay put.
        slots[i] = slot;
        ++usedSlots;
    }
    if (!keepEmpty)
    {
        emptyCells = 0;
    }
}

void VCollisionGrid::DropEmptyCells()
{
    if (emptyCells > 1024 && emptyCells * 2 > usedSlots)
    {
        // With 1500 empty cells of 2500, the 1000 others get 2048 slots.
        Rebuild(usedSlots - emptyCells, false);
    }
}
