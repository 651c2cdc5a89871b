// CompositeMaterial: the composite signal's persistence and colour bleed
// ("Composite Shader" of "composite.fxo", technique "Composite"). It reads
// "NTSC Frame" and the previous composite frame: with the parity set the
// pass writes "Composite Frame 2" and reads "Composite Frame 1", and the
// other way round.
#pragma once

#include "renderer/VBuiltInMaterial.h"

class CompositeMaterial : public VBuiltInMaterial
{
    VOST_RTTI(CompositeMaterial, VBuiltInMaterial)
public:
    CompositeMaterial();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    // "NTSCLerp": 0.5 without vertical sync, else alternating by parity.
    static float NtscLerp(bool parity, bool vsync, float ntscBlend);

    bool parity = false;
};
