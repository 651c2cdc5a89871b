// SpritesNoDepthMaterial: sprites drawn over everything, without the depth test ("Sprites Shader No Depth Test" of "sprites.fxo", technique "SpriteTechNoDepthTest").
#pragma once

#include "game/application/SpriteMaterialBase.h"

class SpritesNoDepthMaterial : public SpriteMaterialBase
{
    VOST_RTTI(SpritesNoDepthMaterial, SpriteMaterialBase)
public:
    static constexpr const char* kEffectName = "Sprites Shader No Depth Test";
    static constexpr const char* kEffectFile = "sprites.fxo";
    static constexpr const char* kTechnique = "SpriteTechNoDepthTest";

    SpritesNoDepthMaterial();
    ~SpritesNoDepthMaterial() override;
};
