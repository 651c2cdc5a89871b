// LgiHorizonMaterial: the laser horizon ("LGI Shader - Horizon" of
// "lgi_horizon.fxo", technique "Tech"): a band across the whole screen,
// a quarter of its height, at the laser floor's far edge; screens narrower
// than 4:3 lower and thin it with the picture.
#pragma once

#include "foundation/VMatrix.h"
#include "renderer/VBuiltInMaterial.h"

class LgiHorizonMaterial : public VBuiltInMaterial
{
    VOST_RTTI(LgiHorizonMaterial, VBuiltInMaterial)
public:
    LgiHorizonMaterial();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    // RotationZ(-pi/2) x Scaling(1, 0.25 k, 1) x Translation(0, 0.23606798 k, 0).
    static VMatrix PlaceMatrix(float aspect);
};
