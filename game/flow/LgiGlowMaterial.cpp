// The halo behind the studio's sun.
#include "game/flow/LgiGlowMaterial.h"

#include "game/flow/StudioLogoCinematic.h"
#include "renderer/VEffectParam.h"

namespace
{
// Supplies the halo's shader with a square placement, its picture and an opacity taken from the
// screen's zoom, leaving other names to the base provider. The texture is loaded and bound under
// this one name.
constexpr const char* kTexture = "Logo Back Glow";
}

LgiGlowMaterial::LgiGlowMaterial(const StudioLogoCinematic* screen) : mScreen(screen)
{
    LoadEffect("LGI Shader - Glow", "lgi_glow.fxo", "Tech");
    LoadTexture(kTexture, "lgi_glow.dds");
}

bool LgiGlowMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString wvp = HashedString::FromText("wvpMat");
    static const HashedString map = HashedString::FromText("DiffuseMap");
    static const HashedString opacity = HashedString::FromText("ExtraOpacity");
    if (binding->name == wvp)
    {
        // The aspect goes into the matrix so the halo stays square; a non-positive one is taken as
        // 4:3.
        SetMatrix(binding, StudioLogoCinematic::SquareMatrix(ScreenAspect() > 0.0f ? ScreenAspect() : 4.0f / 3.0f));
        return true;
    }
    if (binding->name == map)
    {
        binding->SetTexture(HashedString::FromText(kTexture));
        return true;
    }
    if (binding->name == opacity)
    {
        // Without a screen the factor is 1, so the zoom does not dim the halo.
        binding->SetFloat(mScreen != nullptr ? mScreen->GetZoom() : 1.0f);
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
