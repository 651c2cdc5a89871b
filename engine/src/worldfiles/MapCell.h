// MapCell: one tile position of one layer of a room, as the map file gives it.
#pragma once

#include <cstdint>

// What a cell shows.
enum class CellMode : int32_t
{
    Static = 0,   // the tile at Column, Row of the swatch image
    Animated = 1, // the current frame of the swatch's animation Column
    Custom = 2,   // the swatch's custom entry Column
    Empty = 3,    // nothing; what a destroyed or crumbled cell becomes
};

struct MapCell
{
    // Tile column in 8-pixel units, or the animation / custom entry index for
    // those modes; -1 = no tile.
    int32_t Column = 0;
    // Tile row in 8-pixel units; -1 = no tile.
    int32_t Row = 0;
    // A CellMode value as stored (the file may hold others).
    int32_t Mode = 0;
    // Index into the map's swatch list.
    int32_t Swatch = 0;
    // File value + 1; 255 stays 255; 0 when the file has none.
    int32_t Subpalette = 0;

    // Shows and collides only with both a column and a row.
    bool HasTile() const { return Column != -1 && Row != -1; }

    bool operator==(const MapCell& other) const = default;
};
