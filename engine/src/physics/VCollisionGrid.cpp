// VCollisionGrid: the broad phase's open-addressed table of cells.
#include "physics/VCollisionGrid.h"

#include <algorithm>

uint64_t VCollisionGrid::Key(int32_t x, int32_t y)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
}

uint32_t VCollisionGrid::SlotOf(uint64_t key) const
{
    // Neighbouring cells land far apart.
    return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

const VCollisionGrid::Cell* VCollisionGrid::Find(int32_t x, int32_t y) const
{
    if (slots.empty())
    {
        return nullptr;
    }
    const uint64_t key = Key(x, y);
    for (uint32_t i = SlotOf(key);; i = (i + 1) & mask)
    {
        const Slot& slot = slots[i];
        if (!slot.used)
        {
            return nullptr;
        }
        if (slot.key == key)
        {
            return &slot.cell;
        }
    }
}

VCollisionGrid::Cell& VCollisionGrid::Get(int32_t x, int32_t y)
{
    // At most half full, so probes stay short and always end.
    if ((usedSlots + 1) * 2 > slots.size())
    {
        Rebuild(usedSlots + 1, true);
    }
    const uint64_t key = Key(x, y);
    uint32_t i = SlotOf(key);
    for (;; i = (i + 1) & mask)
    {
        Slot& slot = slots[i];
        if (!slot.used)
        {
            break;
        }
        if (slot.key == key)
        {
            if (slot.cell.empty())
            {
                // The caller files an object here.
                --emptyCells;
            }
            return slot.cell;
        }
    }
    slots[i].key = key;
    slots[i].used = true;
    ++usedSlots;
    return slots[i].cell;
}

void VCollisionGrid::Remove(int32_t x, int32_t y, VCollisionInterface* object)
{
    Cell* cell = const_cast<Cell*>(Find(x, y));
    if (cell == nullptr)
    {
        return;
    }
    auto it = std::find_if(cell->begin(), cell->end(), [object](const Entry& e) { return e.object == object; });
    if (it == cell->end())
    {
        return;
    }
    *it = cell->back();
    cell->pop_back();
    if (cell->empty())
    {
        ++emptyCells;
    }
}

void VCollisionGrid::Clear()
{
    slots.clear();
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
    for (Slot& slot : old)
    {
        if (!slot.used || (!keepEmpty && slot.cell.empty()))
        {
            continue;
        }
        uint32_t i = SlotOf(slot.key);
        while (slots[i].used)
        {
            i = (i + 1) & mask;
        }
        slots[i].key = slot.key;
        slots[i].used = true;
        slots[i].cell = std::move(slot.cell);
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
        Rebuild(usedSlots - emptyCells, false);
    }
}
