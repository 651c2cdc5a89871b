// SwatchCustomVariant: one look of a custom tile.
#pragma once

#include "foundation/EZNode.h"
#include "foundation/VString.h"

#include <cstdint>

struct SwatchCustomVariant
{
    VString Name;
    // XML text as stored.
    VString Properties;
    // The elements of Properties.
    EZNode Data;
    // Tile position in the swatch image.
    int32_t Column = 0;
    int32_t Row = 0;
};
