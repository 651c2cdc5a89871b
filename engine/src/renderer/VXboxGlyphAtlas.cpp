// The pad sheet's cells.
#include "renderer/VXboxGlyphAtlas.h"

namespace
{
const char* const kNames[VXboxGlyphAtlas::kCellCount] = {
    "a",    "b",    "x",    "y",    "dp_up", "dp_down", "dp_left", "dp_right", "lsy-", "lsy+", "lsx-", "lsx+",
    "rsy-", "rsy+", "rsx-", "rsx+", "lsb",   "rsb",     "back",    "start",    "lb",   "rb",   "lt",   "rt",
};
} // namespace

VXboxGlyphAtlas::VXboxGlyphAtlas()
{
    // Row by row, four cells a row.
    for (int32_t i = 0; i < kCellCount; ++i)
    {
        VSpriteRect rect;
        rect.u = 0.25f * static_cast<float>(i % 4);
        rect.v = 0.125f * static_cast<float>(i / 4);
        rect.du = 0.25f;
        rect.dv = 0.125f;
        rect.width = 1.0f;
        rect.height = 1.0f;
        AddRect(rect, HashedString::FromText(kNames[i]));
    }
}

VXboxGlyphAtlas::~VXboxGlyphAtlas() = default;
