// VDepthBackdropMaterial: the flat mid-grey of the depth-backdrop quad.
#pragma once

#include "renderer/VBuiltInMaterial.h"

class VDepthBackdropMaterial : public VBuiltInMaterial
{
    VOST_RTTI(VDepthBackdropMaterial, VBuiltInMaterial)
public:
    VDepthBackdropMaterial();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;
};
