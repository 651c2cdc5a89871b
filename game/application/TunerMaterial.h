// TunerMaterial: the CRT tuner's two small pictures, drawn into the
// low-resolution picture ("Tuner Shader" of "tuner.fxo", technique
// "TunerTech"). Position and size are in low-resolution pixels from the
// lower-left corner, y up; "wvpMat" places the unit quad there. Every tuner
// material holds the effect and both pictures ("Tuner Texture (Back)" and
// "Tuner Texture (Ball)").
#pragma once

#include "foundation/VMatrix.h"
#include "foundation/VVec3.h"
#include "renderer/VBuiltInMaterial.h"

class TunerMaterial : public VBuiltInMaterial
{
    VOST_RTTI(TunerMaterial, VBuiltInMaterial)
public:
    TunerMaterial();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    // Scale(size) x Translate(position) x Translate(-c, -120, 0) x
    // Translate(-0.5, 0.5, 0) x Scale(1/c, 1/120, 1), c the half game width.
    VMatrix ComputeMatrix(int32_t halfWidth) const;

    // Sine by a 256-entry table with linear steps between entries; any
    // argument, negative ones too, wraps into the table.
    static float FastSin(float x);

    HashedString textureName;
    VVec3 position{0.0f, 0.0f, 0.0f};
    VVec3 size{0.0f, 0.0f, 0.0f};
};
