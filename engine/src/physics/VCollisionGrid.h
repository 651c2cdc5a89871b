// VCollisionGrid: the cells of the collision world's broad phase, a hash
// table from cell coordinates to the entries filed there (small numbers the
// world gives its objects). Open addressing with linear probing: one probe
// usually finds a cell, and a cell's first entries sit in its own slot, so a
// lookup usually touches one cache line. A cell that empties keeps its slot
// for the next entry to come. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class VCollisionGrid
{
public:
    // How many entries a slot holds itself; more go to a list of the cell's.
    static constexpr uint32_t kInline = 4;

    // A cell's entries, in no particular order: the slot's own, then the rest.
    struct View
    {
        const uint32_t* head = nullptr;
        uint32_t headCount = 0;
        const uint32_t* rest = nullptr;
        uint32_t restCount = 0;
    };

    // False when the cell holds nothing. Inline: every query makes a few.
    bool Find(int32_t x, int32_t y, View& out) const
    {
        const Slot* slot = FindSlot(Key(x, y));
        if (slot == nullptr || slot->count == 0)
        {
            return false;
        }
        out.head = slot->head;
        out.headCount = slot->count < kInline ? slot->count : kInline;
        if (slot->count > kInline)
        {
            out.rest = lists[slot->more].data();
            out.restCount = slot->count - kInline;
        }
        else
        {
            out.rest = nullptr;
            out.restCount = 0;
        }
        return true;
    }
    // Files the entry in the cell, made when absent.
    void Add(int32_t x, int32_t y, uint32_t entry);
    // Takes the entry out of the cell; nothing when it is not there.
    void Remove(int32_t x, int32_t y, uint32_t entry);
    void Clear();
    // Drops the cells that hold nothing once they outnumber the others.
    void DropEmptyCells();

private:
    static constexpr uint32_t kNoList = ~0u;
    // The count of a slot no cell has taken.
    static constexpr uint32_t kFree = ~0u;

    // Half a cache line: most cells hold one or two entries, and a small
    // table stays in cache.
    struct alignas(32) Slot
    {
        uint64_t key = 0;
        uint32_t count = kFree;
        uint32_t more = kNoList;
        uint32_t head[kInline] = {};
    };

    static uint64_t Key(int32_t x, int32_t y)
    {
        return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
    }
    uint32_t SlotOf(uint64_t key) const
    {
        // Neighbouring cells land far apart.
        return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    }
    const Slot* FindSlot(uint64_t key) const
    {
        if (slots.empty())
        {
            return nullptr;
        }
        for (uint32_t i = SlotOf(key);; i = (i + 1) & mask)
        {
            const Slot& slot = slots[i];
            if (slot.count == kFree)
            {
                return nullptr;
            }
            if (slot.key == key)
            {
                return &slot;
            }
        }
    }
    uint32_t& EntryAt(Slot& slot, uint32_t i);
    // Rebuilds the table with room for this many cells, keeping the cells
    // that hold something (all of them when keepEmpty).
    void Rebuild(std::size_t cellsWanted, bool keepEmpty);

    std::vector<Slot> slots;
    // The entries past a slot's own, by the slot's `more`; lists a cell no
    // longer needs wait in spare for the next.
    std::vector<std::vector<uint32_t>> lists;
    std::vector<uint32_t> spare;
    uint32_t mask = 0;
    uint32_t usedSlots = 0;
    uint32_t emptyCells = 0;
};
