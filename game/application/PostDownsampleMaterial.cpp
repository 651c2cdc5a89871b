// The bloom's downsample material.
#include "game/application/PostDownsampleMaterial.h"

#include "game/application/ScreenSimValues.h"
#include "renderer/VEffectParam.h"

// Answers the effect parameters of the bloom's shrinking pass. Provide settles the source picture
// itself, then tries the names in screensim::ProvideBloomAndPause, and hands what is left to
// VParamProvider.
PostDownsampleMaterial::PostDownsampleMaterial()
{
    LoadEffect("Post Process Shader", "post_Low.fxo", "PostProcessDownsample");
}

bool PostDownsampleMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString preHud = HashedString::FromText("PreHUDBuffer");
    const HashedString name = binding->name;
    if (name == preHud)
    {
        // An amount above 0 reads the picture from the camera effects' buffer; at 0, which is also
        // the answer without a game, the pre-HUD pass texture is bound instead.
        binding->SetTexture(HashedString::FromText(screensim::CameraEffectsAmount() > 0.0f
                                                       ? "Camera Effects Buffer"
                                                       : "__VOST_PreHUD_Pass_Texture"));
        return true;
    }
    if (screensim::ProvideBloomAndPause(binding))
    {
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
