// The simulated screen's shared parameters.
#include "game/application/CrtScreenBaseMaterial.h"

#include "game/application/ScreenSimValues.h"
#include "renderer/VEffectParam.h"

// Answers the size and sharpness parameters that the simulated screen's materials have in common,
// reading the width and the setting afresh at each request.
float CrtScreenBaseMaterial::PixelSharpnessOf(float setting)
{
    const float v = 1.0f - setting;
    // A setting of 0.3 gives 0.7. The limits act only near the ends: 0 would give 1 and is held to
    // 0.99, and 1 would give 0 and is held to 0.01.
    return v < 0.01f ? 0.01f : (v > 0.99f ? 0.99f : v);
}

bool CrtScreenBaseMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString screenSize = HashedString::FromText("ScreenSize");
    static const HashedString rcpScreenSize = HashedString::FromText("RcpScreenSize");
    static const HashedString sharpness = HashedString::FromText("PixelSharpness");
    const float w = static_cast<float>(screensim::GameWidth());
    if (binding->name == screenSize)
    {
        screensim::SetVector(binding, w, 240.0f);
        return true;
    }
    if (binding->name == rcpScreenSize)
    {
        // The second value is 1/240 written out, so it must change together with the height of 240
        // above.
        screensim::SetVector(binding, 1.0f / w, 0.0041666669f);
        return true;
    }
    if (binding->name == sharpness)
    {
        binding->SetFloat(PixelSharpnessOf(screensim::Float("CRT", "PixelSharpness", 0.3f)));
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
