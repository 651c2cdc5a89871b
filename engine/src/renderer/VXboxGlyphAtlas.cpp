// The pad sheet's cells.
#include "renderer/VXboxGlyphAtlas.h"

#include <array>

namespace
{
// Builds a table of equal cells from a list of names and adds each cell to the sprite batch under
// its hashed name. A name's place in the list alone decides its cell, so the order must follow the
// picture.
const char* const kNames[VXboxGlyphAtlas::kCellCount] = {
    "a",    "b",    "x",    "y",    "dp_up", "dp_down", "dp_left", "dp_right", "lsy-", "lsy+", "lsx-", "lsx+",
    "rsy-", "rsy+", "rsx-", "rsx+", "lsb",   "rsb",     "back",    "start",    "lb",   "rb",   "lt",   "rt",
};
} // namespace

// The table is built at the first call and kept, so the returned pointer stays valid for later
// callers.
const VNamedSpriteRect* VXboxGlyphAtlas::GetCells()
{
    // Row by row, four cells a row.
    static const std::array<VNamedSpriteRect, kCellCount> cells = []
    {
        std::array<VNamedSpriteRect, kCellCount> out{};
        for (int32_t i = 0; i < kCellCount; ++i)
        {
            VSpriteRect& rect = out[static_cast<size_t>(i)].rect;
            out[static_cast<size_t>(i)].name = kNames[i];
            // Index 13, "rsy+", is column 1 of row 3: u 0.25, v 0.375. The 24 cells fill the first
            // six of eight rows, down to v 0.75.
            rect.u = 0.25f * static_cast<float>(i % 4);
            rect.v = 0.125f * static_cast<float>(i / 4);
            rect.du = 0.25f;
            rect.dv = 0.125f;
            rect.width = 1.0f;
            rect.height = 1.0f;
        }
        return out;
    }();
    return cells.data();
}

VXboxGlyphAtlas::VXboxGlyphAtlas()
{
    const VNamedSpriteRect* cells = GetCells();
    for (int32_t i = 0; i < kCellCount; ++i)
    {
        AddRect(cells[i].rect, HashedString::FromText(cells[i].name));
    }
}

VXboxGlyphAtlas::~VXboxGlyphAtlas() = default;
