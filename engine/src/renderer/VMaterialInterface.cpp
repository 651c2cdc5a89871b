// Materials: technique bindings by pass.
#include "renderer/VMaterialInterface.h"

#include "renderer/VEffect.h"

// Resolves the technique for a pass from a by-name map with a default behind it, and walks the
// same bindings to unbind textures through the effects that own them.
VMaterialInterface::~VMaterialInterface()
{
    bindingsByPass.Clear();
    SetNext(nullptr);
}

VEffectTechnique* VMaterialInterface::GetEffect(HashedString passName) const
{
    // A pass registered with a null technique yields null; the default answers only for names
    // absent from the map.
    if (const auto* node = bindingsByPass.Find(passName))
    {
        return node->value;
    }
    return defaultBinding;
}

void VMaterialInterface::UnbindTextures()
{
    if (defaultBinding != nullptr && defaultBinding->owner != nullptr)
    {
        defaultBinding->owner->UnbindTextures();
    }
    for (auto it = bindingsByPass.Begin(); it.IsValid(); it.Next())
    {
        if (it.node->value != nullptr && it.node->value->owner != nullptr)
        {
            it.node->value->owner->UnbindTextures();
        }
    }
}
