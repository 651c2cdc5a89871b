// MapRoom: one room of a map: three layers of 32 x 26 cells, its four exits
// and the ids of the entity instances that live in it.
#pragma once

#include "foundation/VArray.h"
#include "foundation/VMap.h"
#include "worldfiles/MapCell.h"
#include "worldfiles/RoomExit.h"

#include <array>
#include <cstdint>

struct MapRoom
{
    static constexpr int32_t kWidth = 32;  // cells across
    static constexpr int32_t kHeight = 26; // cells down
    static constexpr int32_t kLayers = 3;  // back to front
    static constexpr int32_t kCellCount = kLayers * kWidth * kHeight;
    static constexpr int32_t kPixelWidth = kWidth * 8;
    static constexpr int32_t kPixelHeight = kHeight * 8;

    // Exit sides, the index into Exits.
    static constexpr int32_t kNorth = 0;
    static constexpr int32_t kSouth = 1;
    static constexpr int32_t kWest = 2;
    static constexpr int32_t kEast = 3;
    static constexpr int32_t kExitCount = 4;

    // Layer-major, then x, then y: see CellIndex. Every value starts at 0.
    std::array<MapCell, kCellCount> Cells{};
    RoomExit Exits[kExitCount];
    VArray<int32_t> InstanceIds;

    static constexpr int32_t CellIndex(int32_t layer, int32_t x, int32_t y)
    {
        return (layer * kWidth + x) * kHeight + y;
    }
    // Unchecked: layer 0..2, x 0..31, y 0..25.
    MapCell& Cell(int32_t layer, int32_t x, int32_t y) { return Cells[CellIndex(layer, x, y)]; }
    const MapCell& Cell(int32_t layer, int32_t x, int32_t y) const { return Cells[CellIndex(layer, x, y)]; }
};

// The rooms of a map: room x to (room y to room).
using MapRoomColumn = VMap<int32_t, MapRoom>;
using MapRoomTable = VMap<int32_t, MapRoomColumn>;
