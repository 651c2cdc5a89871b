// The title picture's material.
#include "renderer/VTitleMaterial.h"

#include "foundation/VCoreApp.h"
#include "foundation/VMatrix.h"
#include "renderer/VEffectParam.h"

#include <algorithm>

namespace
{
// Answers three effect parameters by hashed name (matrix, opacity and texture) and passes the rest
// to the base class. The constructor loads the effect and the texture once. The scale, the offsets
// and the tint are read from the app at each request, so a change to them needs no new material.
// Fixed fallbacks stand in when no app is stored.
constexpr float kFourThirds = 1.3333334f;
constexpr float kGolden = 1.618034f;

struct Names
{
    HashedString wvpMat = HashedString::FromText("wvpMat");
    HashedString opacity = HashedString::FromText("OpacityColor");
    HashedString texture = HashedString::FromText("TitleTex");
    // Must stay the same text as the name the constructor gives LoadTexture, because Provide binds
    // the texture by this name and not through the member.
    HashedString textureName = HashedString::FromText("__Default_Title Texture");
};

const Names& N()
{
    // Hashed once, at the first call, and shared by all title materials after that.
    static const Names names;
    return names;
}
} // namespace

VTitleMaterial::VTitleMaterial()
{
    LoadEffect("__Default_Title Shader", "__VOST_Default_Title.fxo", "TitleTech");
    const VCoreApp* app = VCoreApp::GetStored();
    texture = LoadTexture("__Default_Title Texture", app != nullptr ? app->GetTitleTextureName() : "default_title.dds");
}

VMatrix& VTitleMaterial::GetWorldMatrix(VMatrix& out) const
{
    const VCoreApp* app = VCoreApp::GetStored();
    const float s = app != nullptr ? app->GetTitleScreenScale() : 0.5f;
    const float a = ScreenAspect();
    // Dividing by the screen's aspect keeps the picture's shape: a texture of aspect 2 on a 16:9
    // screen gets 1.125.
    float xs = TextureAspect(texture) / a;
    float ys = 1.0f;
    float tx = app != nullptr ? app->GetMenuSlideOffset() : 0.0f;
    float ty = app != nullptr ? app->GetTitleScreenYOffset() + app->GetTopMenuTitleYOffset() : 0.35f;
    float l = 0.0f;
    // Below 4:3 both scales shrink by the same factor, so the shape holds. At aspect 1.25, g is
    // 0.9375, and the vertical offset shrinks with it.
    if (a < kFourThirds)
    {
        const float g = a / kFourThirds;
        xs *= g;
        ys = g;
        ty *= g;
        l = xs * kFourThirds;
    }
    else
    {
        // The slide offset counts in 4:3 screens; at 16:9 it is multiplied by 0.75.
        tx = tx * kFourThirds / a;
        l = a * xs;
    }
    // Both branches bring l back to the texture's aspect. With aspect 2 and s 0.5, u is 1.11, and
    // dividing both scales by it keeps the shape.
    const float u = l * s / 0.9f;
    if (u > 1.0f)
    {
        xs /= u;
        ys /= u;
    }
    VMatrix scaling;
    VMatrix translation;
    VMatrix::Scaling(scaling, VVec3(s * xs, s * ys, s));
    VMatrix::Translation(translation, VVec3(tx, ty, 0.0f));
    return VMatrix::Multiply(out, scaling, translation);
}

VVec4 VTitleMaterial::OpacityForAlpha(uint32_t alpha)
{
    const float a = static_cast<float>(alpha & 0xFF) / 255.0f;
    // The colour parts stay 0 up to 0.382 and reach 1 at full alpha, while the fourth part rises
    // from 0 and is full from 0.618. Alpha 128 gives about 0.19 and 0.81.
    const float e = std::clamp((a - 0.38196602f) * kGolden, 0.0f, 1.0f);
    return VVec4(e, e, e, std::clamp(a * kGolden, 0.0f, 1.0f));
}

bool VTitleMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    const Names& n = N();
    const HashedString id = binding->name;
    if (id == n.wvpMat)
    {
        VMatrix m;
        SetMatrix(binding, GetWorldMatrix(m));
    }
    else if (id == n.opacity)
    {
        const VCoreApp* app = VCoreApp::GetStored();
        // Only the tint's top byte counts; without an app it is 255, which gives full opacity.
        const VVec4 v = OpacityForAlpha((app != nullptr ? app->GetMenuTintColor() : 0xFFFFFFFFu) >> 24);
        binding->SetVector({v.x, v.y, v.z, v.w});
    }
    else if (id == n.texture)
    {
        binding->SetTexture(n.textureName);
    }
    else
    {
        return VParamProvider::Provide(binding, passName, origin);
    }
    return true;
}
