// The "ui" sheet's cells.
#include "renderer/VUiGlyphSheet.h"

namespace
{
// Holds the six named cells in one static table, which the constructor adds to the sprite batch
// under their hashed names and GetCells hands out unchanged.
const VNamedSpriteRect kCells[VUiGlyphSheet::kCellCount] = {
    {"s_l", {0.0f, 0.0f, 0.25f, 0.25f, 1.0f, 1.0f, 0.0f, 0.0f}},
    {"s_m", {0.25f, 0.0f, 0.25f, 0.25f, 1.0f, 1.0f, 0.0f, 0.0f}},
    {"s_r", {0.5f, 0.0f, 0.25f, 0.25f, 1.0f, 1.0f, 0.0f, 0.0f}},
    // The knob is half a line wide.
    {"s_b", {0.8125f, 0.0f, 0.125f, 0.25f, 0.5f, 1.0f, 0.0f, 0.0f}},
    {"c_0", {0.0f, 0.25f, 0.25f, 0.25f, 1.0f, 1.0f, 0.0f, 0.0f}},
    {"c_1", {0.25f, 0.25f, 0.25f, 0.25f, 1.0f, 1.0f, 0.0f, 0.0f}},
};
} // namespace

const VNamedSpriteRect* VUiGlyphSheet::GetCells()
{
    return kCells;
}

VUiGlyphSheet::VUiGlyphSheet()
{
    // Walks kCellCount entries, so the count must match the rows written above; a spare entry
    // would have a null name.
    for (const VNamedSpriteRect& cell : kCells)
    {
        AddRect(cell.rect, HashedString::FromText(cell.name));
    }
}

VUiGlyphSheet::~VUiGlyphSheet() = default;
