// VDefaultMeshMaterial: the grid mesh of the maker-logo intro, revealed by
// a mask that slides with maskProgress (0 to 1). Names it does not know
// ("wvpMat", "ModColor", ...) go to the next provider.
#pragma once

#include "renderer/VBuiltInMaterial.h"

class VDefaultMeshMaterial : public VBuiltInMaterial
{
    VOST_RTTI(VDefaultMeshMaterial, VBuiltInMaterial)
public:
    VDefaultMeshMaterial();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    VTexture* texture = nullptr;
    VTexture* maskTexture = nullptr;
    float maskProgress = 0.0f;
};
