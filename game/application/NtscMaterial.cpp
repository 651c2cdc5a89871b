// The NTSC encoding's material.
#include "game/application/NtscMaterial.h"

#include "game/application/ScreenSimValues.h"
#include "renderer/VEffectParam.h"
#include "renderer/VTexture.h"
#include "renderer/VTextureMgr.h"

// Feeds a colour-grading effect with the faded picture, a lookup texture, the strength of the
// blend and the lookup's resolution. Each is answered when the effect asks for it, so a changed
// blend setting or a replaced lookup texture is picked up on the next request.
NtscMaterial::NtscMaterial()
{
    LoadEffect("NTSC Shader", "ntsc.fxo", "NTSC");
}

bool NtscMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString cleanFrame = HashedString::FromText("cleanFrameTexture");
    static const HashedString lut = HashedString::FromText("lutTexture");
    static const HashedString strength = HashedString::FromText("Tuning_Strength");
    static const HashedString gradingRes = HashedString::FromText("GradingRes");
    static const HashedString lutName = HashedString::FromText("NTSC_LUT_Texture");
    if (binding->name == cleanFrame)
    {
        binding->SetTexture(HashedString::FromText("Fade Frame"));
        return true;
    }
    if (binding->name == lut)
    {
        // Bound by the same name that GradingRes looks up below, so the resolution describes the
        // texture in use.
        binding->SetTexture(lutName);
        return true;
    }
    if (binding->name == strength)
    {
        binding->SetFloat(screensim::Float("CRT", "NTSCLUTBlend", 0.8f));
        return true;
    }
    if (binding->name == gradingRes)
    {
        const VTextureMgr* textures = VTextureMgr::GetExisting();
        const VTexture* texture = textures != nullptr ? textures->FindTexture(lutName) : nullptr;
        // The height is the edge of the colour cube, since the table is 32 slices of 32 x 32 side
        // by side, 1024 x 32. The fallback of 32 matches that size while the texture is absent.
        binding->SetFloat(texture != nullptr ? static_cast<float>(texture->height) : 32.0f);
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
