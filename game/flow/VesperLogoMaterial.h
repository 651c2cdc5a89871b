// VesperLogoMaterial: the publisher's mark ("Vesper Original Logo Shader"
// of "vsprorig_logo.fxo", technique "Tech", picture "vesperoriginal.dds"),
// a square picture at full height grown by the screen's mark scale.
#pragma once

#include "foundation/VMatrix.h"
#include "renderer/VBuiltInMaterial.h"

class VesperLogoCinematic;

class VesperLogoMaterial : public VBuiltInMaterial
{
    VOST_RTTI(VesperLogoMaterial, VBuiltInMaterial)
public:
    explicit VesperLogoMaterial(const VesperLogoCinematic* screen);
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    // RotationZ(-pi/2) x Scaling(sx g, sy g, 1) for the aspect and scale g.
    static VMatrix PlaceMatrix(float aspect, float scale);

private:
    const VesperLogoCinematic* mScreen = nullptr;
};
