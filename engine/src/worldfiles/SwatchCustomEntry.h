// SwatchCustomEntry: a custom tile of a swatch and its variants.
#pragma once

#include "foundation/EZNode.h"
#include "foundation/VArray.h"
#include "foundation/VString.h"
#include "worldfiles/SwatchCustomVariant.h"

struct SwatchCustomEntry
{
    VString Name;
    // XML text as stored.
    VString Properties;
    // The elements of Properties.
    EZNode Data;
    VArray<SwatchCustomVariant> Variants;
};
