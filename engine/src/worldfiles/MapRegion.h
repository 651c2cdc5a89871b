// MapRegion: a rectangle of rooms with properties of their own (music,
// sprite, water, background colour).
#pragma once

#include "foundation/EZNode.h"
#include "foundation/VString.h"

#include <cstdint>

struct MapRegion
{
    int32_t Left = 0;
    int32_t Top = 0;
    // Exclusive: Left + width, Top + height.
    int32_t Right = 0;
    int32_t Bottom = 0;
    // Nonzero: BackColor replaces the map's background in the region.
    uint8_t HasBackColor = 0;
    // The stored i32's bytes, lowest first.
    uint8_t BackColor[4] = {0, 0, 0, 255};
    // XML text as stored.
    VString Properties;
    // The elements of Properties; empty for an empty text.
    EZNode Data;

    // The room lies inside (right and bottom exclusive).
    bool Contains(int32_t roomX, int32_t roomY) const
    {
        return roomX >= Left && roomX < Right && roomY >= Top && roomY < Bottom;
    }
};
