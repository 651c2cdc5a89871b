// The sprite materials' common part.
#include "game/application/SpriteMaterialBase.h"

#include "renderer/VEffectParam.h"

// Loads the effect and technique its derived materials name, and answers the mask colour for them.
// A derived Provide that handles names of its own must pass the rest on here, or "MaskColor" goes
// unanswered.
SpriteMaterialBase::SpriteMaterialBase(const char* effectName, const char* effectFile, const char* technique)
{
    LoadEffect(effectName, effectFile, technique);
}

SpriteMaterialBase::~SpriteMaterialBase() = default;

bool SpriteMaterialBase::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString mask = HashedString::FromText("MaskColor");
    if (binding->name == mask)
    {
        binding->SetVector({1.0f, 0.0f, 1.0f, 1.0f});
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
