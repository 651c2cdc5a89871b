// The bloom's downsample material.
#include "game/application/PostDownsampleMaterial.h"

#include "game/application/ScreenSimValues.h"
#include "renderer/VEffectParam.h"

PostDownsampleMaterial::PostDownsampleMaterial()
{
    LoadEffect("Post Process Shader", "post_Low.fxo", "PostProcessDownsample");
}

bool PostDownsampleMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString preHud = HashedString::FromText("PreHUDBuffer");
    static const HashedString downsample = HashedString::FromText("DownsampleBuffer");
    static const HashedString region = HashedString::FromText("DownsampleBufferSampleRegion");
    static const HashedString rcpScreen = HashedString::FromText("RcpScreenSize");
    static const HashedString offset = HashedString::FromText("DownsampleOffset");
    static const HashedString bloomScale = HashedString::FromText("BloomScale");
    static const HashedString pause = HashedString::FromText("PauseOpacity");
    const HashedString name = binding->name;
    if (name == preHud)
    {
        binding->SetTexture(HashedString::FromText(screensim::CameraEffectsAmount() > 0.0f
                                                       ? "Camera Effects Buffer"
                                                       : "__VOST_PreHUD_Pass_Texture"));
        return true;
    }
    if (name == downsample || name == region || name == rcpScreen || name == offset)
    {
        return true;
    }
    if (name == bloomScale)
    {
        const float down = screensim::Float("CRT", "BloomDown", 0.025f);
        const float w = screensim::BackBufferWidth();
        screensim::SetVector(binding, w > 0.0f ? down * screensim::BackBufferHeight() / w : 0.0f, down);
        return true;
    }
    if (name == pause)
    {
        binding->SetFloat(screensim::PauseOpacity());
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
