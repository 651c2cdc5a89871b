// NtscMaterial: the NTSC colour encoding of the faded picture ("NTSC
// Shader" of "ntsc.fxo", technique "NTSC"), through the lookup texture
// "NTSC_LUT_Texture" blended by CRT.NTSCLUTBlend.
#pragma once

#include "renderer/VBuiltInMaterial.h"

class NtscMaterial : public VBuiltInMaterial
{
    VOST_RTTI(NtscMaterial, VBuiltInMaterial)
public:
    NtscMaterial();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;
};
