// The pad glyph sheet's cells.
#include "input/VXboxGlyphAtlas.h"

namespace
{
// A cell is a quarter of the sheet wide and an eighth high, which gives a grid of 4 columns and 8
// rows.
constexpr float kDu = 0.25f;
constexpr float kDv = 0.125f;
} // namespace

// Column and row turn into the cell's top left corner in sheet coordinates: "lt" at column 2, row
// 5 gets u = 0.5 and v = 0.625. Every cell gets size 1 x 1 and no offset.
#define VOST_CELL(name, column, row)                                                                         \
    {                                                                                                        \
        name, (column)*kDu, (row)*kDv, kDu, kDv, 1.0f, 1.0f, 0.0f, 0.0f                                      \
    }

const VGlyphCell VXboxGlyphAtlas::kCells[kCellCount] = {
    VOST_CELL("a", 0, 0),       VOST_CELL("b", 1, 0),        VOST_CELL("x", 2, 0),
    VOST_CELL("y", 3, 0),       VOST_CELL("dp_up", 0, 1),    VOST_CELL("dp_down", 1, 1),
    VOST_CELL("dp_left", 2, 1), VOST_CELL("dp_right", 3, 1), VOST_CELL("lsy-", 0, 2),
    VOST_CELL("lsy+", 1, 2),    VOST_CELL("lsx-", 2, 2),     VOST_CELL("lsx+", 3, 2),
    VOST_CELL("rsy-", 0, 3),    VOST_CELL("rsy+", 1, 3),     VOST_CELL("rsx-", 2, 3),
    VOST_CELL("rsx+", 3, 3),    VOST_CELL("lsb", 0, 4),      VOST_CELL("rsb", 1, 4),
    VOST_CELL("back", 2, 4),    VOST_CELL("start", 3, 4),    VOST_CELL("lb", 0, 5),
    VOST_CELL("rb", 1, 5),      VOST_CELL("lt", 2, 5),       VOST_CELL("rt", 3, 5),
};

#undef VOST_CELL

// Hashes each cell name once, so that lookups compare hashes. mNames[i] must stay parallel to
// kCells[i], because FindCell uses one index for both.
VXboxGlyphAtlas::VXboxGlyphAtlas()
{
    for (int32_t i = 0; i < kCellCount; ++i)
    {
        mNames[i] = HashedString::FromText(kCells[i].name);
    }
}

const VGlyphCell* VXboxGlyphAtlas::FindCell(HashedString name) const
{
    for (int32_t i = 0; i < kCellCount; ++i)
    {
        if (mNames[i] == name)
        {
            return &kCells[i];
        }
    }
    return nullptr;
}
