// The publisher's mark.
#include "game/flow/VesperLogoMaterial.h"

#include "game/flow/StudioLogoCinematic.h"
#include "game/flow/VesperLogoCinematic.h"
#include "renderer/VEffectParam.h"

namespace
{
constexpr const char* kTexture = "Vesper Original Logo Texture";
}

// The screen is only pointed to, not owned, so it has to outlive this material's use. A null
// screen is accepted and draws the mark at full size.
VesperLogoMaterial::VesperLogoMaterial(const VesperLogoCinematic* screen) : mScreen(screen)
{
    LoadEffect("Vesper Original Logo Shader", "vsprorig_logo.fxo", "Tech");
    LoadTexture(kTexture, "vesperoriginal.dds");
}

// The turn comes first, so sx and sy act on the axes of the screen; scaling first would swap them.
// With sx 0.5625, sy 1 and scale 0.8 the factors are 0.45 and 0.8, and the point (1, 0) turns onto
// the y axis and ends at (0, -0.8).
VMatrix VesperLogoMaterial::PlaceMatrix(float aspect, float scale)
{
    const StudioLogoCinematic::AspectScale s = StudioLogoCinematic::AspectScaleOf(aspect);
    VMatrix rotation;
    VMatrix scaling;
    VMatrix out;
    VMatrix::RotationZ(rotation, -1.5707964f);
    VMatrix::Scaling(scaling, VVec3{s.sx * scale, s.sy * scale, 1.0f});
    VMatrix::Multiply(out, rotation, scaling);
    return out;
}

bool VesperLogoMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString wvp = HashedString::FromText("wvpMat");
    static const HashedString uv = HashedString::FromText("uvMat");
    static const HashedString diffuse = HashedString::FromText("DiffuseMap");
    if (binding->name == wvp)
    {
        // Asked for at each binding, so the growth follows the screen's clock and the material
        // keeps no time of its own.
        const float g = mScreen != nullptr ? mScreen->GetMarkScale() : 1.0f;
        SetMatrix(binding, PlaceMatrix(ScreenAspect() > 0.0f ? ScreenAspect() : 4.0f / 3.0f, g));
        return true;
    }
    if (binding->name == uv)
    {
        VMatrix m;
        SetMatrix(binding, VMatrix::Identity(m));
        return true;
    }
    if (binding->name == diffuse)
    {
        binding->SetTexture(HashedString::FromText(kTexture));
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
