// PostUpsampleMaterial: the bloom's upsample of "Downsampled Buffer" into
// "Upsampled Buffer" ("Post Process Shader" of "post_Low.fxo", technique
// "PostProcessUpsample"); it samples only the part the downsample viewport
// covered (CRT.BloomBufferScale of the target).
#pragma once

#include "renderer/VBuiltInMaterial.h"

class PostUpsampleMaterial : public VBuiltInMaterial
{
    VOST_RTTI(PostUpsampleMaterial, VBuiltInMaterial)
public:
    PostUpsampleMaterial();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;
};
