// VSpriteQuad: one quad queued on a sprite batch for this frame: the cell,
// the pen (y stored negated, as the font keeps its flipped pen), the text
// entry's scale, box and spacings (carried along, not drawn), the two
// gradient colours (ARGB) and the line height in pixels.
#pragma once

#include "renderer/VSpriteRect.h"

#include <cstdint>

struct VSpriteQuad
{
    VSpriteRect rect;
    float x = 0.0f;
    float y = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float boxWidth = 0.0f;
    float boxHeight = 0.0f;
    float letterSpacing = 0.0f;
    float lineSpacing = 0.0f;
    uint32_t topColour = 0xFFFFFFFFu;
    uint32_t bottomColour = 0xFFFFFFFFu;
    float size = 0.0f;
};

static_assert(sizeof(VSpriteQuad) == 76, "a queued quad is 76 bytes");
