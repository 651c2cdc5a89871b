// VXboxGlyphAtlas: a pad-button sheet without touchpad and home buttons, 24
// equal cells on a 4 x 8 grid; the base game makes one per Xbox-style and
// generic glyph set.
#pragma once

#include "renderer/VSpriteBatch.h"

class VXboxGlyphAtlas : public VSpriteBatch
{
    VOST_RTTI(VXboxGlyphAtlas, VSpriteBatch)
public:
    static constexpr int32_t kCellCount = 24;

    VXboxGlyphAtlas();
    ~VXboxGlyphAtlas() override;

    // The sheet's table in order (the art tools cut the picture by it too).
    static const VNamedSpriteRect* GetCells();
};
