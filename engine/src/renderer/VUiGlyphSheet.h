// VUiGlyphSheet: the "ui" sheet of the menus, a 4 x 4 grid holding the
// slider's ends, middle and knob ("s_l", "s_m", "s_r", "s_b") and the check
// box off and on ("c_0", "c_1").
#pragma once

#include "renderer/VSpriteBatch.h"

class VUiGlyphSheet : public VSpriteBatch
{
    VOST_RTTI(VUiGlyphSheet, VSpriteBatch)
public:
    static constexpr int32_t kCellCount = 6;

    VUiGlyphSheet();
    ~VUiGlyphSheet() override;

    // The sheet's table in order (the art tools cut the picture by it too).
    static const VNamedSpriteRect* GetCells();
};
