// The bloom's upsample material.
#include "game/application/PostUpsampleMaterial.h"

#include "game/application/ScreenSimValues.h"
#include "renderer/VEffectParam.h"

#include <cmath>

// Answers the effect parameters of the bloom's enlarging pass. Provide compares the binding's name
// with its own list, working from the back buffer's size and the CRT settings at each call, and
// passes unknown names to VParamProvider. Unlike the downsample material it sets the buffer,
// region and reciprocal size itself.
PostUpsampleMaterial::PostUpsampleMaterial()
{
    LoadEffect("Post Process Shader", "post_Low.fxo", "PostProcessUpsample");
}

bool PostUpsampleMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString preHud = HashedString::FromText("PreHUDBuffer");
    static const HashedString downsample = HashedString::FromText("DownsampleBuffer");
    static const HashedString region = HashedString::FromText("DownsampleBufferSampleRegion");
    static const HashedString rcpScreen = HashedString::FromText("RcpScreenSize");
    static const HashedString offset = HashedString::FromText("DownsampleOffset");
    static const HashedString bloomScale = HashedString::FromText("BloomScale");
    static const HashedString pause = HashedString::FromText("PauseOpacity");
    const HashedString name = binding->name;
    const float w = screensim::BackBufferWidth();
    const float h = screensim::BackBufferHeight();
    if (name == preHud)
    {
        // Claimed without setting a value, so the base provider is not asked for it.
        return true;
    }
    if (name == downsample)
    {
        binding->SetTexture(HashedString::FromText("Downsampled Buffer"));
        return true;
    }
    if (name == region)
    {
        const float s = screensim::Float("CRT", "BloomBufferScale", 0.0625f);
        // Rounds the scaled size to whole pixels before turning it back into a fraction: 1366 wide
        // at 0.0625 is 85.375, so 85 / 1366, about 0.0622. A size of 0 gives 0 instead of a
        // division by zero.
        screensim::SetVector(binding, w > 0.0f ? std::floor(w * s + 0.5f) / w : 0.0f,
                             h > 0.0f ? std::floor(h * s + 0.5f) / h : 0.0f);
        return true;
    }
    if (name == rcpScreen)
    {
        screensim::SetVector(binding, w > 0.0f ? 1.0f / w : 0.0f, h > 0.0f ? 1.0f / h : 0.0f);
        return true;
    }
    if (name == offset)
    {
        screensim::SetVector(binding, 0.0f, 0.0f);
        return true;
    }
    if (name == bloomScale)
    {
        const float up = screensim::Float("CRT", "BloomUp", 0.025f);
        // Scaling x by height / width keeps the spread equal in pixels: at 1920 x 1080 the pair is
        // (0.0140625, 0.025), 27 pixels each way.
        screensim::SetVector(binding, w > 0.0f ? up * h / w : 0.0f, up);
        return true;
    }
    if (name == pause)
    {
        binding->SetFloat(screensim::PauseOpacity());
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
