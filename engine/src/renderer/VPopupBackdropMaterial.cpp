// The popup backdrop material.
#include "renderer/VPopupBackdropMaterial.h"

#include "foundation/VMatrix.h"
#include "renderer/VEffectParam.h"

namespace
{
// Answers the backdrop effect's placement matrix and texture by comparing hashed names that are
// built once, on first use. Anything else goes down the provider chain.
struct Names
{
    HashedString wvpMat = HashedString::FromText("wvpMat");
    HashedString texture = HashedString::FromText("BackdropTexture");
    HashedString textureName = HashedString::FromText("Popup Backdrop Texture");
};

const Names& N()
{
    static const Names names;
    return names;
}
} // namespace

VPopupBackdropMaterial::VPopupBackdropMaterial()
{
    LoadEffect("Popup Backdrop Shader", "popupbackdrop.fxo", "BackdropTech");
    LoadTextureOnFirstUse("Popup Backdrop Texture", "dialog_backdrop.dds");
}

bool VPopupBackdropMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    const Names& n = N();
    if (binding->name == n.wvpMat)
    {
        VMatrix scaling;
        VMatrix translation;
        VMatrix m;
        VMatrix::Scaling(scaling, VVec3(width, height, 1.0f));
        // Scaling y by height and then adding height - 1 keeps y = -1 in place at any height: with
        // 0.25, -0.25 - 0.75 is -1.
        VMatrix::Translation(translation, VVec3(0.0f, height - 1.0f, 0.0f));
        SetMatrix(binding, VMatrix::Multiply(m, scaling, translation));
        return true;
    }
    if (binding->name == n.texture)
    {
        // The texture is given by resource name, which must match the one the constructor passes
        // to LoadTextureOnFirstUse.
        binding->SetTexture(n.textureName);
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
