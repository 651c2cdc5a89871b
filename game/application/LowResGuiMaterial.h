// LowResGuiMaterial: the GUI materials of the fixed 256 x 240 game screen
// (the game font and the glyph sheets). "invHalfScreenWidth" is the game's
// 1 / 128, "invHalfScreenHeight" 1 / 120 and both offsets 0 wherever the
// menus are; the element parameters are the GUI material's.
#pragma once

#include "renderer/VGuiMaterial.h"

class LowResGuiMaterial : public VGuiMaterial
{
    VOST_RTTI(LowResGuiMaterial, VGuiMaterial)
public:
    static constexpr float kInvHalfScreenHeight = 1.0f / 120.0f;

    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;
};
