// FadeMaterial: the palette fade of the low-resolution picture ("Fade
// Shader" of "fade.fxo", technique "Fade"). It maps "Clean Frame" through
// the fade palette of the NES palette's fade step (0 to 4).
#pragma once

#include "renderer/VBuiltInMaterial.h"

class FadeMaterial : public VBuiltInMaterial
{
    VOST_RTTI(FadeMaterial, VBuiltInMaterial)
public:
    FadeMaterial();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    // The registered name of the palette for a fade step; steps outside 1-4 use palette 0.
    static HashedString PaletteForStep(int32_t step);
};
