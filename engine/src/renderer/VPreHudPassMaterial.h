// VPreHudPassMaterial: the anti-aliasing pass drawn before the HUD. The
// FXAA level picks the effect file (0 or less: none, 4 or more: ultra); the
// effect reads the pre-HUD target, the reciprocal frame size and the
// screen fade.
#pragma once

#include "renderer/VBuiltInMaterial.h"

class VPreHudPassMaterial : public VBuiltInMaterial
{
    VOST_RTTI(VPreHudPassMaterial, VBuiltInMaterial)
public:
    explicit VPreHudPassMaterial(int32_t fxaaLevel);
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    // The effect's resource name and file for a level.
    static const char* ResourceNameForLevel(int32_t fxaaLevel);
    static const char* FileNameForLevel(int32_t fxaaLevel);
};
