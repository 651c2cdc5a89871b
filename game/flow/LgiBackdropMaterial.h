// LgiBackdropMaterial: the studio screen's night ("LGI Shader - Backdrop" of
// "lgi_backdrop.fxo", technique "Tech"): the mottled ground and the stars
// over the whole screen, each drawn nearer as the screen's clock runs, the
// stars twice as fast.
#pragma once

#include "foundation/VMatrix.h"
#include "renderer/VBuiltInMaterial.h"

class StudioLogoCinematic;

class LgiBackdropMaterial : public VBuiltInMaterial
{
    VOST_RTTI(LgiBackdropMaterial, VBuiltInMaterial)
public:
    explicit LgiBackdropMaterial(const StudioLogoCinematic* screen);
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    // Translation(-0.5, -0.5) x Scaling(h / sx, h / sy) x Translation(0.5, 0.5)
    // with h = 1 - closing x progress.
    static VMatrix UvMatrix(float aspect, float progress, float closing);

private:
    const StudioLogoCinematic* mScreen = nullptr;
};
