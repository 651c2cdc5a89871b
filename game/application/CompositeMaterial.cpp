// The composite signal's material.
#include "game/application/CompositeMaterial.h"

#include "game/application/ScreenSimValues.h"
#include "renderer/VEffectParam.h"

// Supplies the composite shader with its source frames, the CRT tuning values and the NTSC blend,
// one request at a time. The public parity flag links two of the answers: it picks the earlier
// composite frame to read and the end from which the blend starts. Whoever owns the material has
// to set it in step with the frame the pass draws to, before the parameters are requested.
CompositeMaterial::CompositeMaterial()
{
    LoadEffect("Composite Shader", "composite.fxo", "Composite");
    LoadTextureOnFirstUse("NTSCHackTex", "ntschack.bmp");
}

float CompositeMaterial::NtscLerp(bool parity, bool vsync, float ntscBlend)
{
    // Without vertical sync the midpoint is returned, so the result no longer depends on parity.
    if (!vsync)
    {
        return 0.5f;
    }
    const float t = parity ? 0.0f : 1.0f;
    // Pulls the starting value, 0 or 1, towards 0.5. A blend of 0.25 gives 0.125 with parity set
    // and 0.875 without; a blend of 1 gives 0.5 for both, which ends the alternation.
    return t + (0.5f - t) * ntscBlend;
}

bool CompositeMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString curFrame = HashedString::FromText("curFrameMap");
    static const HashedString prevFrame = HashedString::FromText("prevFrameMap");
    static const HashedString sharp = HashedString::FromText("Tuning_Sharp");
    static const HashedString persistence = HashedString::FromText("Tuning_Persistence");
    static const HashedString bleed = HashedString::FromText("Tuning_Bleed");
    static const HashedString ntsc = HashedString::FromText("Tuning_NTSC");
    static const HashedString hackTex = HashedString::FromText("NTSCHackTex");
    static const HashedString lerp = HashedString::FromText("NTSCLerp");
    if (binding->name == curFrame)
    {
        binding->SetTexture(HashedString::FromText("NTSC Frame"));
        return true;
    }
    if (binding->name == prevFrame)
    {
        // This has to be the frame that the pass is not writing, or it would sample its own
        // target.
        binding->SetTexture(HashedString::FromText(parity ? "Composite Frame 1" : "Composite Frame 2"));
        return true;
    }
    if (screensim::ProvideDepthPlanes(binding))
    {
        return true;
    }
    if (binding->name == sharp)
    {
        binding->SetFloat(screensim::Float("CRT", "Sharp", 0.33f));
        return true;
    }
    if (binding->name == persistence)
    {
        const VColor c = screensim::Colour("CRT", "PersColor", VColor(1.0f, 0.95f, 0.9f, 0.0f));
        const float p = screensim::Float("CRT", "Pers", 0.6f);
        // The strength multiplies the fourth component as well. The values passed as defaults give
        // 0.6, 0.57, 0.54 and 0.
        screensim::SetVector(binding, c.r * p, c.g * p, c.b * p, c.a * p);
        return true;
    }
    if (binding->name == bleed)
    {
        binding->SetFloat(screensim::Float("CRT", "Bleed", 0.5f));
        return true;
    }
    if (binding->name == ntsc)
    {
        binding->SetFloat(screensim::Float("CRT", "NTSC", 0.26f));
        return true;
    }
    if (binding->name == hackTex)
    {
        // The parameter and the registered texture share one name, so the same hash serves for
        // both.
        binding->SetTexture(hackTex);
        return true;
    }
    if (binding->name == lerp)
    {
        binding->SetFloat(NtscLerp(parity, screensim::Bool("Video", "VSync", true),
                                   screensim::Float("CRT", "NTSCBlend", 1.0f)));
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
