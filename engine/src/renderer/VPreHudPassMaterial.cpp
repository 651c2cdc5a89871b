// The pre-HUD anti-aliasing material.
#include "renderer/VPreHudPassMaterial.h"

#include "foundation/VCoreApp.h"
#include "renderer/VEffectParam.h"

namespace
{
// Maps an anti-aliasing level to one row of a table, and the constructor loads that row's effect.
// While drawing, Provide answers the effect's parameters by hashed name from the current back
// buffer size and the application's fade, and forwards unknown names down the chain.
struct Level
{
    const char* resource;
    const char* file;
};

const Level kLevels[] = {
    {"__PreHUD_Pass Shader (FXAA: None)", "__VOST_FXAA_None.fxo"},
    {"__PreHUD_Pass Shader (FXAA: Low)", "__VOST_FXAA_Low.fxo"},
    {"__PreHUD_Pass Shader (FXAA: Medium)", "__VOST_FXAA_Medium.fxo"},
    {"__PreHUD_Pass Shader (FXAA: High)", "__VOST_FXAA_High.fxo"},
    {"__PreHUD_Pass Shader (FXAA: Ultra)", "__VOST_FXAA_Ultra.fxo"},
};

const Level& LevelOf(int32_t fxaaLevel)
{
    // Taking the last index from the table keeps the clamp right when rows are added. With five
    // rows it is 4, so level -3 picks row 0 and level 7 picks row 4.
    const int32_t last = static_cast<int32_t>(sizeof(kLevels) / sizeof(kLevels[0])) - 1;
    return kLevels[fxaaLevel <= 0 ? 0 : (fxaaLevel >= last ? last : fxaaLevel)];
}

struct Names
{
    HashedString backbuffer = HashedString::FromText("PreHUDPassBackbuffer");
    HashedString rcpFrame = HashedString::FromText("rcpFrame");
    HashedString useFxaa = HashedString::FromText("bUseFXAA");
    HashedString fadeOut = HashedString::FromText("FadeOut");
    HashedString target = HashedString::FromText("__VOST_PreHUD_Pass_Texture");
};

const Names& N()
{
    static const Names names;
    return names;
}
} // namespace

const char* VPreHudPassMaterial::ResourceNameForLevel(int32_t fxaaLevel)
{
    return LevelOf(fxaaLevel).resource;
}

const char* VPreHudPassMaterial::FileNameForLevel(int32_t fxaaLevel)
{
    return LevelOf(fxaaLevel).file;
}

VPreHudPassMaterial::VPreHudPassMaterial(int32_t fxaaLevel)
{
    // Name and file come from the same row, so a resource name stays paired with its own effect
    // file.
    const Level& level = LevelOf(fxaaLevel);
    LoadEffect(level.resource, level.file, "PreHUDPassTechnique");
}

bool VPreHudPassMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    const Names& n = N();
    const HashedString id = binding->name;
    if (id == n.backbuffer)
    {
        binding->SetTexture(n.target);
    }
    else if (id == n.rcpFrame)
    {
        // The size is read at each request, so a resized back buffer is followed. A width of 1280
        // gives 0.00078125.
        binding->SetVector({1.0f / static_cast<float>(BackBufferWidth()),
                            1.0f / static_cast<float>(BackBufferHeight()), 0.0f, 0.0f});
    }
    else if (id == n.useFxaa)
    {
        // The flag is true at every level; the level shows only in which effect file was loaded.
        binding->SetBool(true);
    }
    else if (id == n.fadeOut)
    {
        const VCoreApp* app = VCoreApp::GetStored();
        // Without a stored application the effect gets 1.0.
        binding->SetFloat(app != nullptr ? app->GetFadeOutAmount() : 1.0f);
    }
    else
    {
        return VParamProvider::Provide(binding, passName, origin);
    }
    return true;
}
