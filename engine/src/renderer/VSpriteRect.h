// VSpriteRect: one named cell of a sprite sheet. The texture rectangle is in
// texture coordinates; the drawn size and the offset from the pen are in
// units of the line height of the text that shows it (1 = one line high,
// offsetY downward).
#pragma once

struct VSpriteRect
{
    float u = 0.0f;
    float v = 0.0f;
    float du = 0.0f;
    float dv = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

static_assert(sizeof(VSpriteRect) == 32, "a cell is eight floats");

// A cell with its name, as the glyph sheets' fixed tables hold them.
struct VNamedSpriteRect
{
    const char* name = nullptr;
    VSpriteRect rect;
};
