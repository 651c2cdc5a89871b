// ScanlinesMaterial: the shared part of the curved screen and the monitor:
// the CRT tuning values, the lighting of the glass, the scanline texture
// "Scanlines" ("scanlines_tall_crt_wide.dds") and the composite frame the
// composite pass writes this frame (by parity).
#pragma once

#include "foundation/VVec4.h"
#include "game/application/CrtScreenBaseMaterial.h"

class ScanlinesMaterial : public CrtScreenBaseMaterial
{
    VOST_RTTI(ScanlinesMaterial, CrtScreenBaseMaterial)
public:
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    // s = (game width / 240) / (4/3) x pixel aspect; "UVScalar" (1, s),
    // "UVOffset" (0, (1 - s) / 2).
    static float VerticalScale(int32_t gameWidth, float pixelAspect);

    bool parity = false;

protected:
    ScanlinesMaterial();
    // "nearPlaneDepth", "invNearFarPlaneDepth" and "camPos" of the main camera.
    static bool ProvideCamera(VEffectParam* binding);
};
