// HudIconAtlas: the named cells of the HUD icon sheet ("hud_glyphs.dds", an
// 8 x 8 grid): hearts, coins, ammo, bombs, keys, the bar pieces, the weapon
// icons (2 x 2 cells), "lives" and "deco" (2 x 1) and the decorations.
// Texts show them as inline images of the glyph set bound to the atlas.
#pragma once

#include "renderer/VSpriteBatch.h"

class HudIconAtlas : public VSpriteBatch
{
    VOST_RTTI(HudIconAtlas, VSpriteBatch)
public:
    static constexpr int32_t kCellCount = 34;

    HudIconAtlas();
    ~HudIconAtlas() override;

    // The sheet's cells in registration order (the art is cut by it too).
    static const VNamedSpriteRect* GetCells();
};
