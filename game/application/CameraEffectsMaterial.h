// CameraEffectsMaterial: film grain, chromatic aberration and the pause
// dimming over the whole frame ("Camera Effects Shader" of "cameffects.fxo",
// technique "CameraEffects"), each scaled by the camera-effects amount.
#pragma once

#include "foundation/VVec4.h"
#include "renderer/VBuiltInMaterial.h"

class VTexture;

class CameraEffectsMaterial : public VBuiltInMaterial
{
    VOST_RTTI(CameraEffectsMaterial, VBuiltInMaterial)
public:
    static constexpr int32_t kTaps = 7;

    CameraEffectsMaterial();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    // Tap k (1-7): coordinate scalar for spread S, colour scalar for colour C,
    // and the reciprocal of the weighted colour sum for C.
    static VVec4 CoordScalar(int32_t tap, float spread);
    static VVec4 ColourScalar(int32_t tap, float colour);
    static VVec4 RcpColourSum(float colour);

private:
    VTexture* mGrain = nullptr;
};
