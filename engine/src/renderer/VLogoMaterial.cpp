// The maker-logo material.
#include "renderer/VLogoMaterial.h"

#include "foundation/VCoreApp.h"
#include "foundation/VMatrix.h"
#include "renderer/VEffectParam.h"

namespace
{
// Loads the logo's effect and texture on construction, then tells the application. While drawing,
// Provide answers the matrix and texture parameters itself and passes other names to the base
// provider.
constexpr float kFourThirds = 1.3333334f;
constexpr float kLogoSize = 0.618f;

struct Names
{
    HashedString wvpMat = HashedString::FromText("wvpMat");
    HashedString texture = HashedString::FromText("FTSTexture");
    HashedString textureName = HashedString::FromText("__Default_FTS Texture");
};

const Names& N()
{
    static const Names names;
    return names;
}
} // namespace

VLogoMaterial::VLogoMaterial()
{
    LoadEffect("__Default_FTS Shader", "__VOST_FTS.fxo", "FTSTech");
    texture = LoadTexture("__Default_FTS Texture", "fts.dds");
    if (VCoreApp* app = VCoreApp::GetStored())
    {
        app->OnLogoMaterialCreated();
    }
}

VMatrix& VLogoMaterial::GetWorldMatrix(VMatrix& out) const
{
    const float ta = TextureAspect(texture);
    const float a = ScreenAspect();
    // Dividing by the screen aspect keeps the texture's proportions: texture aspect 2 on a 16:9
    // screen gives x = 1.125, y = 1.
    float x = ta / a;
    float y = 1.0f;
    if (a < kFourThirds)
    {
        // Below 4:3 the height shrinks so the width stops growing: at aspect 1.25, y = 0.9375 and
        // x = 0.9375 * 2 / 1.25 = 1.5.
        y = a / kFourThirds;
        x = y * ta / a;
    }
    VMatrix rotation;
    VMatrix scaling;
    // A quarter turn, in radians.
    VMatrix::RotationZ(rotation, -1.5707964f);
    VMatrix::Scaling(scaling, VVec3(kLogoSize * x, kLogoSize * y, kLogoSize));
    return VMatrix::Multiply(out, rotation, scaling);
}

bool VLogoMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    const Names& n = N();
    if (binding->name == n.wvpMat)
    {
        VMatrix m;
        SetMatrix(binding, GetWorldMatrix(m));
        return true;
    }
    if (binding->name == n.texture)
    {
        binding->SetTexture(n.textureName);
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
