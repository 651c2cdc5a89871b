// VUiGlyphSheet: the "ui" sheet of the menus, a 4 x 4 grid holding the
// slider's ends, middle and knob ("s_l", "s_m", "s_r", "s_b") and the check
// box off and on ("c_0", "c_1").
#pragma once

#include "renderer/VSpriteBatch.h"

class VUiGlyphSheet : public VSpriteBatch
{
    VOST_RTTI(VUiGlyphSheet, VSpriteBatch)
public:
    VUiGlyphSheet();
    ~VUiGlyphSheet() override;
};
