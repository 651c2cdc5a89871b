// The flat picture's material.
#include "game/application/NoCrtMaterial.h"

#include "game/application/HolmakGame.h"
#include "game/application/ScreenSimValues.h"
#include "renderer/VEffectParam.h"

// Draws the picture flat, choosing between a smooth and a point-sampled technique and scaling
// texture coordinates so that the picture keeps its shape. The constructor loads the effect before
// it selects, because selection does nothing without one. Provide reads its settings on each
// request, whereas the technique changes only when SelectNoCrtTechnique is called again.
NoCrtMaterial::NoCrtMaterial()
{
    LoadEffect("No CRT Shader", "nocrt.fxo", "NoCRT");
    SelectNoCrtTechnique();
}

void NoCrtMaterial::SelectNoCrtTechnique()
{
    if (GetLoadedEffect() == nullptr)
    {
        return;
    }
    // Either condition is enough: the default sharpness of 0.3 stays smooth, while 1.0 or
    // high-performance mode selects point sampling.
    const bool point = screensim::Float("CRT", "PixelSharpness", 0.3f) >= 1.0f ||
                       screensim::Bool(nullptr, "HighPerfMode", false);
    SelectTechnique(HashedString::FromText(point ? "NoCRTPointSample" : "NoCRT"));
}

VVec4 NoCrtMaterial::Boxing(float q, float a)
{
    // Screen wider than the picture: q = 1.0667 on a = 1.7778 gives a scale of 1.6667 across and
    // an offset of -0.3333, which centres it. Equal aspects give scale 1 and offset 0.
    if (q <= a)
    {
        return VVec4{a / q, 1.0f, (1.0f - a / q) / 2.0f, 0.0f};
    }
    // Screen narrower: q = 1.0667 on a = 0.8 scales the height by 1.3333 with an offset of
    // -0.1667.
    return VVec4{1.0f, q / a, 0.0f, (1.0f - q / a) / 2.0f};
}

bool NoCrtMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString overscan = HashedString::FromText("overscan");
    static const HashedString uvScalar = HashedString::FromText("UVScalar");
    static const HashedString uvOffset = HashedString::FromText("UVOffset");
    static const HashedString compFrame = HashedString::FromText("compFrameMap");
    const HashedString name = binding->name;
    if (name == overscan)
    {
        const float o = screensim::Float("CRT", "Overscan", 0.98f);
        // The effect gets the reciprocal, 1 / 0.98 or about 1.0204; a setting of 0 becomes 1 to
        // avoid dividing by it.
        binding->SetFloat(o != 0.0f ? 1.0f / o : 1.0f);
        return true;
    }
    if (name == uvScalar || name == uvOffset)
    {
        const HolmakGame* game = screensim::Game();
        const float p = game != nullptr ? game->GetPixelAspectRatio() : 1.0f;
        // The shown aspect includes the pixel shape: 256 / 240 x 1 is about 1.0667.
        const float q = static_cast<float>(screensim::GameWidth()) / 240.0f * p;
        const float a = screensim::ScreenAspect();
        // Without a usable screen aspect the picture's own is passed, so Boxing returns scale 1
        // and offset 0.
        const VVec4 box = Boxing(q, a > 0.0f ? a : q);
        if (name == uvScalar)
        {
            screensim::SetVector(binding, box.x, box.y);
        }
        else
        {
            screensim::SetVector(binding, box.z, box.w);
        }
        return true;
    }
    if (name == compFrame)
    {
        binding->SetTexture(HashedString::FromText("Fade Frame"));
        return true;
    }
    if (screensim::ProvideDepthPlanes(binding))
    {
        return true;
    }
    return CrtScreenBaseMaterial::Provide(binding, passName, origin);
}
