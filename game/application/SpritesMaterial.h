// SpritesMaterial: the world sprites, depth-tested ("Sprites Shader" of "sprites.fxo", technique "SpriteTech").
#pragma once

#include "game/application/SpriteMaterialBase.h"

class SpritesMaterial : public SpriteMaterialBase
{
    VOST_RTTI(SpritesMaterial, SpriteMaterialBase)
public:
    static constexpr const char* kEffectName = "Sprites Shader";
    static constexpr const char* kEffectFile = "sprites.fxo";
    static constexpr const char* kTechnique = "SpriteTech";

    SpritesMaterial();
    ~SpritesMaterial() override;
};
