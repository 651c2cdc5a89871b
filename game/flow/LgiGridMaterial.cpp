// The laser floor.
#include "game/flow/LgiGridMaterial.h"

#include "game/flow/StudioLogoCinematic.h"
#include "platform/GraphicsTypes.h"
#include "renderer/VEffectParam.h"

namespace
{
// Feeds the floor's shader its placement, its sliding texture offset and its picture, matching
// each request by name and handing the rest to the base provider. The placement follows the studio
// screen's camera, while the slide depends only on the shared screen time.
constexpr const char* kTexture = "Laser Grid Texture";

struct Names
{
    HashedString wvpMat = HashedString::FromText("wvpMat");
    HashedString offset = HashedString::FromText("UVOffset");
    HashedString map = HashedString::FromText("DiffuseMap");
};

const Names& N()
{
    static const Names names;
    return names;
}
} // namespace

LgiGridMaterial::LgiGridMaterial(const StudioLogoCinematic* screen) : mScreen(screen)
{
    LoadEffect("LGI Shader - Grid", "lgi_grid.fxo", "Tech");
    LoadTexture(kTexture, "lasergrid.dds");
}

// The factors apply from left to right: the plane is enlarged and turned before it is lowered.
// Were the shift put before the scaling, its 1 unit would become 100.
VMatrix LgiGridMaterial::PlaceMatrix(const VMatrix& viewProjection)
{
    VMatrix scale;
    VMatrix turn;
    VMatrix down;
    VMatrix a;
    VMatrix b;
    VMatrix out;
    VMatrix::UniformScaling(scale, 100.0f);
    VMatrix::RotationY(turn, 1.5707964f);
    VMatrix::Translation(down, VVec3{-1.0f, 0.0f, 0.0f});
    VMatrix::Multiply(a, scale, turn);
    VMatrix::Multiply(b, a, down);
    return VMatrix::Multiply(out, b, viewProjection);
}

bool LgiGridMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    const Names& n = N();
    if (binding->name == n.wvpMat)
    {
        VMatrix viewProjection;
        // Without a screen the identity stands in for the camera, so the matrix is still fully
        // defined.
        if (mScreen != nullptr)
        {
            viewProjection = mScreen->GetViewProjection();
        }
        else
        {
            VMatrix::Identity(viewProjection);
        }
        SetMatrix(binding, PlaceMatrix(viewProjection));
        return true;
    }
    if (binding->name == n.offset)
    {
        // The second component grows with time: 0.25 s gives an offset of 1 and 0.5 s gives 2.
        binding->SetVector(platform::Vector4{0.5f, 4.0f * StudioLogoCinematic::ScreenTime(), 0.0f, 0.0f});
        return true;
    }
    if (binding->name == n.map)
    {
        binding->SetTexture(HashedString::FromText(kTexture));
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
