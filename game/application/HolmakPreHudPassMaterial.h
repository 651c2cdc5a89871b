// HolmakPreHudPassMaterial: the game's pass before the interface: FXAA at
// the chosen level ("Holmak_FXAA_<level>.fxo", technique
// "PreHUDPassTechnique") plus the bloom of "Upsampled Buffer" while the CRT
// simulation is on, reading the camera-effects buffer while the camera
// effects run.
#pragma once

#include "renderer/VBuiltInMaterial.h"

class HolmakPreHudPassMaterial : public VBuiltInMaterial
{
    VOST_RTTI(HolmakPreHudPassMaterial, VBuiltInMaterial)
public:
    explicit HolmakPreHudPassMaterial(int32_t fxaaLevel);
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    // The effect's resource name and file for a level (0 or less: None, 4 or more: Ultra).
    static const char* ResourceNameForLevel(int32_t fxaaLevel);
    static const char* FileNameForLevel(int32_t fxaaLevel);
};
