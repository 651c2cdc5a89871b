// The laser horizon.
#include "game/flow/LgiHorizonMaterial.h"

#include "game/flow/StudioLogoCinematic.h"
#include "renderer/VEffectParam.h"

namespace
{
// Places and textures the horizon band, answering two parameter names and leaving others to the
// base provider. It needs no pointer to the screen, since its placement depends on the aspect
// ratio alone.
constexpr const char* kTexture = "Laser Horizon";
}

LgiHorizonMaterial::LgiHorizonMaterial()
{
    LoadEffect("LGI Shader - Horizon", "lgi_horizon.fxo", "Tech");
    LoadTexture(kTexture, "laserline.dds");
}

VMatrix LgiHorizonMaterial::PlaceMatrix(float aspect)
{
    const float k = StudioLogoCinematic::NarrowFactor(aspect);
    VMatrix turn;
    VMatrix band;
    VMatrix raise;
    VMatrix a;
    VMatrix out;
    VMatrix::RotationZ(turn, -1.5707964f);
    VMatrix::Scaling(band, VVec3{1.0f, 0.25f * k, 1.0f});
    VMatrix::Translation(raise, VVec3{0.0f, 0.23606798f * k, 0.0f});
    VMatrix::Multiply(a, turn, band);
    return VMatrix::Multiply(out, a, raise);
}

bool LgiHorizonMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString wvp = HashedString::FromText("wvpMat");
    static const HashedString map = HashedString::FromText("DiffuseMap");
    if (binding->name == wvp)
    {
        SetMatrix(binding, PlaceMatrix(ScreenAspect() > 0.0f ? ScreenAspect() : 4.0f / 3.0f));
        return true;
    }
    if (binding->name == map)
    {
        binding->SetTexture(HashedString::FromText(kTexture));
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
