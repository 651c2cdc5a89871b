// LgiGridMaterial: the laser floor ("LGI Shader - Grid" of "lgi_grid.fxo",
// technique "Tech"): a 200-unit plane one unit below the studio screen's
// camera, seen through that camera, its cells sliding by four a second of
// screen time.
#pragma once

#include "foundation/VMatrix.h"
#include "renderer/VBuiltInMaterial.h"

class StudioLogoCinematic;

class LgiGridMaterial : public VBuiltInMaterial
{
    VOST_RTTI(LgiGridMaterial, VBuiltInMaterial)
public:
    explicit LgiGridMaterial(const StudioLogoCinematic* screen);
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    // UniformScaling(100) x RotationY(pi/2) x Translation(-1, 0, 0) x viewProjection.
    static VMatrix PlaceMatrix(const VMatrix& viewProjection);

private:
    const StudioLogoCinematic* mScreen = nullptr;
};
