// The intro card's material.
#include "game/flow/IntroCardMaterial.h"

#include "game/flow/IntroCard.h"
#include "renderer/VEffectParam.h"

// Loads the card's effect on construction and later, as effect parameters ask for values, answers
// the two it knows by name and leaves the others to the base class.
IntroCardMaterial::IntroCardMaterial()
{
    LoadEffect("Intro Card Shader", "introcard.fxo", "IntroCardTech");
}

bool IntroCardMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    // Both names are hashed once, on the first call, and then reused.
    static const HashedString texture = HashedString::FromText("IntroCardTex");
    static const HashedString scroll = HashedString::FromText("Scroll");
    if (binding->name == texture)
    {
        binding->SetTexture(HashedString::FromText(IntroCard::kTexture));
        return true;
    }
    if (binding->name == scroll)
    {
        binding->SetFloat(0.0f);
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
