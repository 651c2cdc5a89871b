// PostDownsampleMaterial: shares "post_Low.fxo" with PostUpsampleMaterial
// ("Post Process Shader"): the bloom's downsample of the frame into
// "Downsampled Buffer" (technique "PostProcessDownsample") and its
// upsample into "Upsampled Buffer" ("PostProcessUpsample").
#pragma once

#include "renderer/VBuiltInMaterial.h"

class PostDownsampleMaterial : public VBuiltInMaterial
{
    VOST_RTTI(PostDownsampleMaterial, VBuiltInMaterial)
public:
    PostDownsampleMaterial();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;
};
