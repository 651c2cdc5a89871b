// The publisher screen's ground.
#include "game/flow/VesperBackgroundMaterial.h"

#include "game/flow/StudioLogoCinematic.h"
#include "renderer/VEffectParam.h"

namespace
{
// The constructor loads the texture under this name and Provide binds it by the same name, so both
// have to use the one constant.
constexpr const char* kTexture = "Vesper Original Background Texture";
}

VesperBackgroundMaterial::VesperBackgroundMaterial()
{
    LoadEffect("Vesper Original Background Shader", "vsprorig_back.fxo", "Tech");
    LoadTexture(kTexture, "vesperoriginalback.dds");
}

// Moves the picture's centre to the origin, scales, then moves it back, so the centre keeps its
// coordinate and the tiles spread evenly to both sides. If sx were 0.5625 and sy 1, u would run
// from -3.06 to 4.06, about 7.1 repeats, and v from -1.5 to 2.5, four repeats.
VMatrix VesperBackgroundMaterial::UvMatrix(float aspect)
{
    const StudioLogoCinematic::AspectScale s = StudioLogoCinematic::AspectScaleOf(aspect);
    VMatrix toCentre;
    VMatrix scale;
    VMatrix back;
    VMatrix::Translation(toCentre, VVec3{-0.5f, -0.5f, 0.0f});
    VMatrix::Scaling(scale, VVec3{4.0f / s.sx, 4.0f / s.sy, 1.0f});
    VMatrix::Translation(back, VVec3{0.5f, 0.5f, 0.0f});
    VMatrix a;
    VMatrix out;
    VMatrix::Multiply(a, toCentre, scale);
    VMatrix::Multiply(out, a, back);
    return out;
}

bool VesperBackgroundMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString wvp = HashedString::FromText("wvpMat");
    static const HashedString uv = HashedString::FromText("uvMat");
    static const HashedString diffuse = HashedString::FromText("DiffuseMap");
    if (binding->name == wvp)
    {
        VMatrix m;
        VMatrix::RotationZ(m, -1.5707964f);
        SetMatrix(binding, m);
        return true;
    }
    if (binding->name == uv)
    {
        // An aspect of zero or less falls back to 4:3, so UvMatrix is given a positive aspect.
        SetMatrix(binding, UvMatrix(ScreenAspect() > 0.0f ? ScreenAspect() : 4.0f / 3.0f));
        return true;
    }
    if (binding->name == diffuse)
    {
        binding->SetTexture(HashedString::FromText(kTexture));
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
