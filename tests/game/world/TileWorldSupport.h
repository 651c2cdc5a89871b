// A small map for the tile tests: one swatch whose tile column c collides as
// kind c (columns 15..17, the crumbling images, as 14), and rooms made of
// air that a test paints.
#pragma once

#include "game/world/TileKinds.h"
#include "game/world/WorldMap.h"

namespace worldtest
{

constexpr int32_t kSwatchColumns = 19;

inline SwatchInfo KindSwatch()
{
    SwatchInfo swatch;
    swatch.CollisionRows = 1;
    swatch.CollisionColumns = kSwatchColumns;
    swatch.Collision.assign(kSwatchColumns, 0);
    for (int32_t c = 0; c < kSwatchColumns; ++c)
    {
        swatch.Collision[static_cast<size_t>(c)] = static_cast<uint8_t>(c <= 14 ? c : (c <= 17 ? 14 : 0));
    }
    swatch.ScaleU = 1.0f / 256.0f;
    swatch.ScaleV = 1.0f / 256.0f;
    return swatch;
}

// A static cell of the kind swatch that collides as the kind.
inline MapCell KindCell(int32_t kind, int32_t subpalette = 0)
{
    return MapCell{kind, 0, static_cast<int32_t>(CellMode::Static), 0, subpalette};
}

inline MapCell EmptyCell()
{
    return MapCell{-1, -1, static_cast<int32_t>(CellMode::Empty), 0, 0};
}

// Adds a room of empty cells on every layer.
inline MapRoom& AddAirRoom(WorldMap& map, int32_t x, int32_t y)
{
    MapRoom& room = map.Rooms[x][y];
    room.Cells.fill(EmptyCell());
    return room;
}

inline void SetRegion(WorldMap& map, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    map.RegionLeft = left;
    map.RegionTop = top;
    map.RegionRight = right;
    map.RegionBottom = bottom;
}

} // namespace worldtest
