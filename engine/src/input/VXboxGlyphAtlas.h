// VXboxGlyphAtlas: the named cells of a pad glyph sheet (the layout without
// touchpad and home buttons), a 4 x 8 grid of equal cells. The renderer's
// sprite batch takes its rectangles from these cells.
#pragma once

#include "foundation/HashedString.h"

#include <cstdint>

struct VGlyphCell
{
    const char* name;
    float u;
    float v;
    float du;
    float dv;
    float width;
    float height;
    float offsetX;
    float offsetY;
};

class VXboxGlyphAtlas
{
public:
    static constexpr int32_t kCellCount = 24;

    VXboxGlyphAtlas();

    const VGlyphCell* GetCells() const { return kCells; }
    // The cell of that name, or null.
    const VGlyphCell* FindCell(HashedString name) const;

private:
    static const VGlyphCell kCells[kCellCount];
    HashedString mNames[kCellCount];
};
