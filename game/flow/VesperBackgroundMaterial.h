// VesperBackgroundMaterial: the publisher screen's tiled ground
// ("Vesper Original Background Shader" of "vsprorig_back.fxo", technique
// "Tech"), the tile "vesperoriginalback.dds" repeated four times down the
// screen and as often across as keeps it square.
#pragma once

#include "foundation/VMatrix.h"
#include "renderer/VBuiltInMaterial.h"

class VesperBackgroundMaterial : public VBuiltInMaterial
{
    VOST_RTTI(VesperBackgroundMaterial, VBuiltInMaterial)
public:
    VesperBackgroundMaterial();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    // The tiling about the picture's centre for a screen of that aspect.
    static VMatrix UvMatrix(float aspect);
};
