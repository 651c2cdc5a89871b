// SwatchAnimation: an animated tile of a swatch, a loop of tile positions.
#pragma once

#include "foundation/VArray.h"
#include "foundation/VString.h"

#include <cstdint>

struct SwatchAnimation
{
    struct Frame
    {
        int32_t Column = 0;
        int32_t Row = 0;
        bool operator==(const Frame& other) const = default;
    };

    VString Name;
    // In order; an animation without frames draws nothing.
    VArray<Frame> Frames;
    // Seconds for one pass through every frame.
    float Period = 0.0f;
    // Nonzero: each placed tile runs with its own phase.
    uint8_t RandomPhase = 0;
};
