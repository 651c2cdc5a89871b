// The touchpad pad sheet's cells.
#include "renderer/VGlyphAtlas.h"

#include <array>

namespace
{
// Turns a table of grid positions into texture rectangles and registers each one under the hash of
// its name. GetCells converts the table on its first call and returns the same array afterwards.
// The constructor feeds that array to AddRect, so a sheet can be searched by name as soon as it
// exists.
struct Cell
{
    const char* name;
    int column;
    int row;
    int columns; // cells wide
};

// Must keep kCellCount rows: an extra one fails to compile, while a missing one leaves a null name
// at the end.
const Cell kCells[VGlyphAtlas::kCellCount] = {
    {"a", 0, 0, 1},       {"b", 1, 0, 1},       {"x", 2, 0, 1},        {"y", 3, 0, 1},    {"dp_up", 0, 1, 1},
    {"dp_down", 1, 1, 1}, {"dp_left", 2, 1, 1}, {"dp_right", 3, 1, 1}, {"lsy-", 0, 2, 1}, {"lsy+", 1, 2, 1},
    {"lsx-", 2, 2, 1},    {"lsx+", 3, 2, 1},    {"rsy-", 0, 3, 1},     {"rsy+", 1, 3, 1}, {"rsx-", 2, 3, 1},
    {"rsx+", 3, 3, 1},    {"lsb", 0, 4, 1},     {"rsb", 1, 4, 1},      {"lb", 0, 5, 1},   {"rb", 1, 5, 1},
    {"lt", 2, 5, 1},      {"rt", 3, 5, 1},      {"touchpad", 0, 6, 2}, {"home", 2, 6, 1}, {"back", 0, 7, 2},
    {"start", 2, 7, 2},
};
} // namespace

const VNamedSpriteRect* VGlyphAtlas::GetCells()
{
    static const std::array<VNamedSpriteRect, kCellCount> cells = []
    {
        std::array<VNamedSpriteRect, kCellCount> out{};
        for (int32_t i = 0; i < kCellCount; ++i)
        {
            const Cell& cell = kCells[i];
            VSpriteRect& rect = out[static_cast<size_t>(i)].rect;
            out[static_cast<size_t>(i)].name = cell.name;
            // Columns are quarters and rows eighths of the sheet: "start" (column 2, row 7, two
            // wide) gets u 0.5, v 0.875, du 0.5, dv 0.125 and a 2 by 1 size.
            rect.u = 0.25f * static_cast<float>(cell.column);
            rect.v = 0.125f * static_cast<float>(cell.row);
            rect.du = 0.25f * static_cast<float>(cell.columns);
            rect.dv = 0.125f;
            rect.width = static_cast<float>(cell.columns);
            rect.height = 1.0f;
        }
        return out;
    }();
    return cells.data();
}

VGlyphAtlas::VGlyphAtlas()
{
    const VNamedSpriteRect* cells = GetCells();
    for (int32_t i = 0; i < kCellCount; ++i)
    {
        AddRect(cells[i].rect, HashedString::FromText(cells[i].name));
    }
}

VGlyphAtlas::~VGlyphAtlas() = default;
