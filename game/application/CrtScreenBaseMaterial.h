// CrtScreenBaseMaterial: what every material of the simulated screen
// answers: the low-resolution picture's size ("ScreenSize",
// "RcpScreenSize") and "PixelSharpness" (1 - CRT.PixelSharpness, held to
// 0.01..0.99). Subclasses ask their own names first and hand the rest here.
#pragma once

#include "renderer/VBuiltInMaterial.h"

class CrtScreenBaseMaterial : public VBuiltInMaterial
{
    VOST_RTTI(CrtScreenBaseMaterial, VBuiltInMaterial)
public:
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    static float PixelSharpnessOf(float setting);

protected:
    CrtScreenBaseMaterial() = default;
};
