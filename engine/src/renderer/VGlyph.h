// One glyph of a bitmap font as text layout uses it: its sheet rectangle and
// its advance parts, in pixels.
#pragma once

struct VGlyph
{
    float uLeft = 0.0f;
    float vTop = 0.0f;
    float uRight = 0.0f;
    float vBottom = 0.0f;
    float width = 0.0f;
    float leftBearing = 0.0f;
    float rightBearing = 0.0f;
};
