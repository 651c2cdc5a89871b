// The game's pre-interface pass material.
#include "game/application/HolmakPreHudPassMaterial.h"

#include "foundation/VCoreApp.h"
#include "game/application/ScreenSimValues.h"
#include "renderer/VEffectParam.h"

namespace
{
// Picks one of five anti-aliasing effects by level and feeds the loaded effect its parameters by
// name. The constructor and the two static name functions all go through LevelOf, so they agree on
// what a level means. Provide answers the names it knows from the screen simulation's values and
// the application, and hands other names to the base provider.
struct Level
{
    const char* resource;
    const char* file;
};

// The row number is the level, so the order matters, and another row would also need a higher
// upper limit in LevelOf.
const Level kLevels[] = {
    {"Holmak PreHUD_Pass Shader (FXAA: None)", "Holmak_FXAA_None.fxo"},
    {"Holmak PreHUD_Pass Shader (FXAA: Low)", "Holmak_FXAA_Low.fxo"},
    {"Holmak PreHUD_Pass Shader (FXAA: Medium)", "Holmak_FXAA_Medium.fxo"},
    {"Holmak PreHUD_Pass Shader (FXAA: High)", "Holmak_FXAA_High.fxo"},
    {"Holmak PreHUD_Pass Shader (FXAA: Ultra)", "Holmak_FXAA_Ultra.fxo"},
};

// Clamps so that the index stays inside the table: -1 gives row 0, 3 gives row 3 and 9 gives row
// 4.
const Level& LevelOf(int32_t fxaaLevel)
{
    return kLevels[fxaaLevel <= 0 ? 0 : (fxaaLevel >= 4 ? 4 : fxaaLevel)];
}
} // namespace

const char* HolmakPreHudPassMaterial::ResourceNameForLevel(int32_t fxaaLevel)
{
    return LevelOf(fxaaLevel).resource;
}

const char* HolmakPreHudPassMaterial::FileNameForLevel(int32_t fxaaLevel)
{
    return LevelOf(fxaaLevel).file;
}

HolmakPreHudPassMaterial::HolmakPreHudPassMaterial(int32_t fxaaLevel)
{
    const Level& level = LevelOf(fxaaLevel);
    LoadEffect(level.resource, level.file, "PreHUDPassTechnique");
}

// True means the binding has been given its value. The names are static, so their hashes are made
// once, on the first call, and later calls only compare.
bool HolmakPreHudPassMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString pause = HashedString::FromText("PauseOpacity");
    static const HashedString bloomScalar = HashedString::FromText("BloomScalar");
    static const HashedString bloomPower = HashedString::FromText("BloomPower");
    static const HashedString backbuffer = HashedString::FromText("PreHUDPassBackbuffer");
    static const HashedString upsampled = HashedString::FromText("UpsampledBuffer");
    static const HashedString rcpFrame = HashedString::FromText("rcpFrame");
    static const HashedString useFxaa = HashedString::FromText("bUseFXAA");
    static const HashedString fadeOut = HashedString::FromText("FadeOut");
    const HashedString name = binding->name;
    if (name == pause)
    {
        binding->SetFloat(screensim::PauseOpacity());
        return true;
    }
    if (name == bloomScalar)
    {
        // With the CRT simulation off the scalar is set to 0 rather than left alone, so no earlier
        // bloom value stays in the effect.
        binding->SetFloat(screensim::CrtSimulationOn() ? screensim::Float("CRT", "Bloom", 0.25f) : 0.0f);
        return true;
    }
    if (name == bloomPower)
    {
        binding->SetFloat(screensim::Float("CRT", "BloomPower", 1.0f));
        return true;
    }
    if (name == backbuffer)
    {
        // Chosen anew at each request, so the source can change while the game runs: any amount
        // above 0 reads the effects buffer, exactly 0 the other texture.
        binding->SetTexture(HashedString::FromText(screensim::CameraEffectsAmount() > 0.0f
                                                       ? "Camera Effects Buffer"
                                                       : "__VOST_PreHUD_Pass_Texture"));
        return true;
    }
    if (name == upsampled)
    {
        binding->SetTexture(HashedString::FromText("Upsampled Buffer"));
        return true;
    }
    if (name == rcpFrame)
    {
        const float w = screensim::BackBufferWidth();
        const float h = screensim::BackBufferHeight();
        // The size of one pixel as a fraction of the back buffer: 1280 by 720 gives about 0.00078
        // and 0.00139. A size of 0 gives 0 instead of a division by zero.
        screensim::SetVector(binding, w > 0.0f ? 1.0f / w : 0.0f, h > 0.0f ? 1.0f / h : 0.0f);
        return true;
    }
    if (name == useFxaa)
    {
        // True at every level, None included; the levels differ in which effect file was loaded.
        binding->SetBool(true);
        return true;
    }
    if (name == fadeOut)
    {
        const VCoreApp* app = VCoreApp::GetStored();
        binding->SetFloat(app != nullptr ? app->GetFadeOutAmount() : 1.0f);
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
