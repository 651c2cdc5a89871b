// CrtReferenceMaterial: the full-screen reference picture "crtref.bmp"
// ("CRT Reference Shader" of "crtref.fxo", technique "CRTRefTech"),
// registered as "CRT Reference Texture".
#pragma once

#include "renderer/VBuiltInMaterial.h"

class CrtReferenceMaterial : public VBuiltInMaterial
{
    VOST_RTTI(CrtReferenceMaterial, VBuiltInMaterial)
public:
    CrtReferenceMaterial();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;
};
