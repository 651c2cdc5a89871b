// VCollisionGrid: the cells of the collision world's broad phase, a hash
// table from cell coordinates to the objects filed there. Open addressing
// with linear probing: one probe usually finds a cell, and a cell that
// empties keeps its slot (and its storage) for the next object to come.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class VCollisionInterface;

class VCollisionGrid
{
public:
    // The serial rides along, so gathering and ordering candidates reads the
    // cells alone.
    struct Entry
    {
        uint64_t serial;
        VCollisionInterface* object;
    };
    using Cell = std::vector<Entry>;

    // The objects of the cell, or null when none was ever filed there.
    const Cell* Find(int32_t x, int32_t y) const;
    // The cell, made when absent.
    Cell& Get(int32_t x, int32_t y);
    // Swaps the object out of the cell; nothing when it is not there.
    void Remove(int32_t x, int32_t y, VCollisionInterface* object);
    void Clear();
    // Drops the cells that hold nothing once they outnumber the others.
    void DropEmptyCells();

private:
    // The cell's list sits in its slot: a lookup touches the slot and the
    // list's storage, nothing between.
    struct Slot
    {
        uint64_t key = 0;
        bool used = false;
        Cell cell;
    };

    static uint64_t Key(int32_t x, int32_t y);
    uint32_t SlotOf(uint64_t key) const;
    // Rebuilds the table with room for this many cells, keeping the cells
    // that hold something (all of them when keepEmpty).
    void Rebuild(std::size_t cellsWanted, bool keepEmpty);

    std::vector<Slot> slots;
    uint32_t mask = 0;
    uint32_t usedSlots = 0;
    uint32_t emptyCells = 0;
};
