// The studio's sun.
#include "game/flow/LgiLogoMaterial.h"

#include "game/flow/StudioLogoCinematic.h"
#include "renderer/VEffectParam.h"

namespace
{
// Gives the sun's shader its placement, a moving texture matrix, three blend weights and five
// pictures. One table ties each picture's shader parameter to its texture name and file: the
// constructor loads from it, and Names hashes it into two parallel arrays that Provide searches.
// The weights follow the studio screen's elapsed time and the slide follows the screen time, so
// both change without any state kept here.
struct Picture
{
    const char* param;
    const char* texture;
    const char* file;
};

// The arrays and loops that use this table have a fixed size of 5, so a change in the number of
// rows must be made there too.
const Picture kPictures[] = {{"Texture_Fill", "Opaque Logo - Fill", "lgi_logo_fill.dds"},
                             {"Texture_Outline", "Opaque Logo - Outline", "lgi_logo_outline.dds"},
                             {"Texture_CRT1", "Opaque Logo - CRT 1", "lgi_crt1.dds"},
                             {"Texture_CRT2", "Opaque Logo - CRT 2", "lgi_crt2.dds"},
                             {"Texture_CRT3", "Opaque Logo - CRT 3", "lgi_crt3.dds"}};

struct Names
{
    HashedString wvpMat = HashedString::FromText("wvpMat");
    HashedString uvMat = HashedString::FromText("uvMat");
    HashedString weight1 = HashedString::FromText("Weight1");
    HashedString weight2 = HashedString::FromText("Weight2");
    HashedString weight3 = HashedString::FromText("Weight3");
    HashedString params[5];
    HashedString textures[5];
    // Index i means the same picture in both arrays, which lets Provide bind textures[i] when
    // params[i] matches.
    Names()
    {
        for (int i = 0; i < 5; ++i)
        {
            params[i] = HashedString::FromText(kPictures[i].param);
            textures[i] = HashedString::FromText(kPictures[i].texture);
        }
    }
};

const Names& N()
{
    static const Names names;
    return names;
}
} // namespace

LgiLogoMaterial::LgiLogoMaterial(const StudioLogoCinematic* screen) : mScreen(screen)
{
    LoadEffect("LGI Shader - Logo", "lgi_logo.fxo", "Tech");
    for (const Picture& picture : kPictures)
    {
        LoadTexture(picture.texture, picture.file);
    }
}

// Sliding comes after the turn, so the movement runs straight along v instead of along the tilted
// grid. At 0.5 s the shift is 1. Dividing by sx and sy fits the repeats to the screen's shape.
VMatrix LgiLogoMaterial::UvMatrix(float aspect, float screenTime)
{
    const StudioLogoCinematic::AspectScale s = StudioLogoCinematic::AspectScaleOf(aspect);
    VMatrix scale;
    VMatrix turn;
    VMatrix slide;
    VMatrix a;
    VMatrix out;
    VMatrix::Scaling(scale, VVec3{1.25f / s.sx, 1.25f / s.sy, 1.0f});
    VMatrix::RotationZ(turn, -0.26180148f);
    VMatrix::Translation(slide, VVec3{0.0f, 2.0f * screenTime, 0.0f});
    VMatrix::Multiply(a, scale, turn);
    return VMatrix::Multiply(out, a, slide);
}

bool LgiLogoMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    const Names& n = N();
    const float aspect = ScreenAspect() > 0.0f ? ScreenAspect() : 4.0f / 3.0f;
    if (binding->name == n.wvpMat)
    {
        SetMatrix(binding, StudioLogoCinematic::SquareMatrix(aspect));
        return true;
    }
    if (binding->name == n.uvMat)
    {
        SetMatrix(binding, UvMatrix(aspect, StudioLogoCinematic::ScreenTime()));
        return true;
    }
    // Without a screen the first look takes the full weight and the other two none.
    const StudioLogoCinematic::Weights w =
        mScreen != nullptr ? StudioLogoCinematic::WeightsAt(mScreen->elapsed) : StudioLogoCinematic::Weights{1.0f, 0.0f, 0.0f};
    if (binding->name == n.weight1 || binding->name == n.weight2 || binding->name == n.weight3)
    {
        // The test above admits just three names, so a request that is neither of the first two
        // must be for the third weight.
        binding->SetFloat(binding->name == n.weight1 ? w.w1 : (binding->name == n.weight2 ? w.w2 : w.w3));
        return true;
    }
    for (int i = 0; i < 5; ++i)
    {
        if (binding->name == n.params[i])
        {
            binding->SetTexture(n.textures[i]);
            return true;
        }
    }
    return VParamProvider::Provide(binding, passName, origin);
}
