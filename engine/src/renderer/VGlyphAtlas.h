// VGlyphAtlas: a controller-button sheet with touchpad and home buttons, on
// a 4 x 8 grid: face buttons, pad directions, stick directions and clicks,
// shoulders and triggers, then "touchpad" and "back"/"start" two cells wide
// and "home".
#pragma once

#include "renderer/VSpriteBatch.h"

class VGlyphAtlas : public VSpriteBatch
{
    VOST_RTTI(VGlyphAtlas, VSpriteBatch)
public:
    static constexpr int32_t kCellCount = 26;

    VGlyphAtlas();
    ~VGlyphAtlas() override;

    // The sheet's table in order (the art tools cut the picture by it too).
    static const VNamedSpriteRect* GetCells();
};
