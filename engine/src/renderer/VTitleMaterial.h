// VTitleMaterial: the game's title picture on the title menu, placed by the
// game's title scale and offset, kept within 0.9 of the screen's width, and
// faded in by the menus' tint alpha (nothing below 0.382, full at 0.618).
#pragma once

#include "foundation/VVec4.h"
#include "renderer/VBuiltInMaterial.h"

#include <cstdint>

class VTitleMaterial : public VBuiltInMaterial
{
    VOST_RTTI(VTitleMaterial, VBuiltInMaterial)
public:
    VTitleMaterial();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    VMatrix& GetWorldMatrix(VMatrix& out) const;
    // The "OpacityColor" of a tint alpha (0 to 255).
    static VVec4 OpacityForAlpha(uint32_t alpha);

    VTexture* texture = nullptr;
};
