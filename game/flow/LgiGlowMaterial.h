// LgiGlowMaterial: the halo behind the studio's sun ("LGI Shader - Glow" of
// "lgi_glow.fxo", technique "Tech"): a square picture that grows in with the
// zoom; the screen's "DeferMat_Glow" shrinks and raises it with the sun.
#pragma once

#include "renderer/VBuiltInMaterial.h"

class StudioLogoCinematic;

class LgiGlowMaterial : public VBuiltInMaterial
{
    VOST_RTTI(LgiGlowMaterial, VBuiltInMaterial)
public:
    explicit LgiGlowMaterial(const StudioLogoCinematic* screen);
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

private:
    const StudioLogoCinematic* mScreen = nullptr;
};
