// The dialog backdrop material.
#include "renderer/VDialogBackdropMaterial.h"

#include "renderer/RendererSettings.h"
#include "renderer/VEffectParam.h"

namespace
{
// Feeds the dialog box effect its mask colour, opacity, texture and corner sizes. The constructor
// loads effect and texture; Provide compares each binding's name with the hashes in Names, and
// passes unknown names to VParamProvider.
struct Names
{
    HashedString mask = HashedString::FromText("MaskColor");
    HashedString opacity = HashedString::FromText("BackdropOpacity");
    HashedString texture = HashedString::FromText("BackdropTexture");
    HashedString texSize = HashedString::FromText("TexSize");
    HashedString texSplit = HashedString::FromText("TexSplit");
    HashedString textureName = HashedString::FromText(VDialogBackdropMaterial::kTextureName);
};

// Built on the first call, so the names are hashed once and not at every draw.
const Names& N()
{
    static const Names names;
    return names;
}
} // namespace

VDialogBackdropMaterial::VDialogBackdropMaterial()
{
    LoadEffect(kEffectName, kEffectFile, "BackdropTech");
    LoadTextureOnFirstUse(kTextureName, kTextureFile);
}

bool VDialogBackdropMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    const Names& n = N();
    if (binding->name == n.mask)
    {
        binding->SetVector({1.0f, 0.0f, 1.0f, 1.0f});
        return true;
    }
    if (binding->name == n.opacity)
    {
        binding->SetFloat(ReadRendererBool(nullptr, "OpaqueDialogBoxes", false) ? 1.0f : 0.0f);
        return true;
    }
    if (binding->name == n.texture)
    {
        binding->SetTexture(n.textureName);
        return true;
    }
    if (binding->name == n.texSize)
    {
        // TexSize times TexSplit gives the corner size: 32 * 0.25 = 8 pixels. A texture of another
        // size needs both values looked at together.
        binding->SetFloat(32.0f);
        return true;
    }
    if (binding->name == n.texSplit)
    {
        binding->SetFloat(0.25f);
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
