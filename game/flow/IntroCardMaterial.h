// IntroCardMaterial: "Intro Card Shader" of "introcard.fxo" (technique
// "IntroCardTech"); answers "IntroCardTex" with "Texture_Intro" and
// "Scroll" with 0.
#pragma once

#include "renderer/VBuiltInMaterial.h"

class IntroCardMaterial : public VBuiltInMaterial
{
    VOST_RTTI(IntroCardMaterial, VBuiltInMaterial)
public:
    IntroCardMaterial();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;
};
