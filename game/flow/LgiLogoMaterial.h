// LgiLogoMaterial: the studio's sun ("LGI Shader - Logo" of "lgi_logo.fxo",
// technique "Tech"): its fill and outline on a square picture, the three
// screen looks repeated over it on a grid turned 15 degrees that slides two
// units a second of screen time, blended by the zoom (snow, scanlines,
// whole). The screen's "DeferMat_Logo" shrinks and raises it.
#pragma once

#include "foundation/VMatrix.h"
#include "renderer/VBuiltInMaterial.h"

class StudioLogoCinematic;

class LgiLogoMaterial : public VBuiltInMaterial
{
    VOST_RTTI(LgiLogoMaterial, VBuiltInMaterial)
public:
    explicit LgiLogoMaterial(const StudioLogoCinematic* screen);
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    // Scaling(1.25 / sx, 1.25 / sy, 1) x RotationZ(-0.26180148) x Translation(0, 2 s, 0).
    static VMatrix UvMatrix(float aspect, float screenTime);

private:
    const StudioLogoCinematic* mScreen = nullptr;
};
