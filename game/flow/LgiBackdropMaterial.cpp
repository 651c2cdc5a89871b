// The studio screen's night.
#include "game/flow/LgiBackdropMaterial.h"

#include "game/flow/StudioLogoCinematic.h"
#include "renderer/VEffectParam.h"

namespace
{
// Answers the backdrop shader's parameter requests by name and passes names it does not know to
// the base provider. The two textures are loaded in the constructor and bound in Provide under
// these same names, so both places must agree. The texture matrices are worked out anew at each
// request from the aspect ratio and the screen's progress.
constexpr const char* kGround = "Mottled Backdrop";
constexpr const char* kStars = "Starfield Texture";

struct Names
{
    HashedString wvpMat = HashedString::FromText("wvpMat");
    HashedString uvMat1 = HashedString::FromText("uvMat1");
    HashedString uvMat2 = HashedString::FromText("uvMat2");
    HashedString map1 = HashedString::FromText("DiffuseMap1");
    HashedString map2 = HashedString::FromText("DiffuseMap2");
};

// The names are hashed once, on the first call, and shared by later requests.
const Names& N()
{
    static const Names names;
    return names;
}
} // namespace

LgiBackdropMaterial::LgiBackdropMaterial(const StudioLogoCinematic* screen) : mScreen(screen)
{
    LoadEffect("LGI Shader - Backdrop", "lgi_backdrop.fxo", "Tech");
    LoadTexture(kGround, "mottled.dds");
    LoadTexture(kStars, "starfield.dds");
}

// Moving the centre to the origin before scaling keeps the point (0.5, 0.5) fixed. With closing
// 0.05, progress 1 and sx 1, h is 0.95 and u runs from 0.025 to 0.975, which looks like a slow
// approach.
VMatrix LgiBackdropMaterial::UvMatrix(float aspect, float progress, float closing)
{
    const StudioLogoCinematic::AspectScale s = StudioLogoCinematic::AspectScaleOf(aspect);
    const float h = 1.0f - closing * progress;
    VMatrix toCentre;
    VMatrix scale;
    VMatrix back;
    VMatrix::Translation(toCentre, VVec3{-0.5f, -0.5f, 0.0f});
    VMatrix::Scaling(scale, VVec3{h / s.sx, h / s.sy, 1.0f});
    VMatrix::Translation(back, VVec3{0.5f, 0.5f, 0.0f});
    VMatrix a;
    VMatrix out;
    VMatrix::Multiply(a, toCentre, scale);
    return VMatrix::Multiply(out, a, back);
}

bool LgiBackdropMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    const Names& n = N();
    // A missing or zero aspect falls back to 4:3.
    const float aspect = ScreenAspect() > 0.0f ? ScreenAspect() : 4.0f / 3.0f;
    const float p = mScreen != nullptr ? mScreen->GetProgress() : 0.0f;
    if (binding->name == n.wvpMat)
    {
        VMatrix m;
        SetMatrix(binding, VMatrix::RotationZ(m, -1.5707964f));
        return true;
    }
    if (binding->name == n.uvMat1)
    {
        SetMatrix(binding, UvMatrix(aspect, p, 0.05f));
        return true;
    }
    if (binding->name == n.uvMat2)
    {
        SetMatrix(binding, UvMatrix(aspect, p, 0.1f));
        return true;
    }
    if (binding->name == n.map1)
    {
        binding->SetTexture(HashedString::FromText(kGround));
        return true;
    }
    if (binding->name == n.map2)
    {
        binding->SetTexture(HashedString::FromText(kStars));
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
