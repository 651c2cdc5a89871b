// SpriteMaterialBase: what the two sprite materials share: their effect and
// technique, given back when destroyed, and the magenta mask colour
// ("MaskColor" (1, 0, 1, 1)). Never made by itself.
#pragma once

#include "renderer/VBuiltInMaterial.h"

class SpriteMaterialBase : public VBuiltInMaterial
{
    VOST_RTTI(SpriteMaterialBase, VBuiltInMaterial)
public:
    ~SpriteMaterialBase() override;
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

protected:
    // The effect under its own name (each name holds its own effect) and
    // the technique, which an effect without it leaves unset.
    SpriteMaterialBase(const char* effectName, const char* effectFile, const char* technique);
};
