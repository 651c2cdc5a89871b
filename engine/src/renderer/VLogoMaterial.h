// VLogoMaterial: the maker-logo picture of the start-up intro, turned a
// quarter and fitted to the screen; answers "wvpMat" and "FTSTexture".
#pragma once

#include "renderer/VBuiltInMaterial.h"

class VLogoMaterial : public VBuiltInMaterial
{
    VOST_RTTI(VLogoMaterial, VBuiltInMaterial)
public:
    VLogoMaterial();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    // The picture's placement for the current screen.
    VMatrix& GetWorldMatrix(VMatrix& out) const;

    VTexture* texture = nullptr;
};
