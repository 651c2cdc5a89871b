// NoCrtMaterial: the picture without the CRT, flat on the screen with its
// own aspect kept by pillar- or letter-boxing ("No CRT Shader" of
// "nocrt.fxo", technique "NoCRT", or "NoCRTPointSample" for sharp pixels or
// high-performance mode). It shows "Fade Frame".
#pragma once

#include "foundation/VVec4.h"
#include "game/application/CrtScreenBaseMaterial.h"

class NoCrtMaterial : public CrtScreenBaseMaterial
{
    VOST_RTTI(NoCrtMaterial, CrtScreenBaseMaterial)
public:
    NoCrtMaterial();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    // Chooses the default technique from CRT.PixelSharpness and HighPerfMode;
    // a technique the effect lacks leaves the default as it was.
    void SelectNoCrtTechnique();

    // "UVScalar" (x, y) and "UVOffset" (z, w) for a picture of aspect q on a
    // screen of aspect a.
    static VVec4 Boxing(float pictureAspect, float screenAspect);
};
