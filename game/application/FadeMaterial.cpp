// The palette fade's material.
#include "game/application/FadeMaterial.h"

#include "foundation/VString.h"
#include "renderer/VEffectParam.h"
#include "renderer/VNesPalette.h"

namespace
{
// Registers five palette textures and hands the shader the one for the NES palette's current fade
// step, together with the clean frame and a fixed grading resolution. The two tables run in
// parallel, entry i of the names belonging to entry i of the files, and the constructor's loop
// count must match their length.
const char* const kPalettes[] = {"Fade_LUT_Texture_0", "Fade_LUT_Texture_1", "Fade_LUT_Texture_2",
                                 "Fade_LUT_Texture_3", "Fade_LUT_Texture_4"};
const char* const kFiles[] = {"FadePal0.dds", "FadePal1.dds", "FadePal2.dds", "FadePal3.dds", "FadePal4.dds"};
} // namespace

FadeMaterial::FadeMaterial()
{
    LoadEffect("Fade Shader", "fade.fxo", "Fade");
    for (int32_t i = 0; i < 5; ++i)
    {
        LoadTextureOnFirstUse(kPalettes[i], kFiles[i]);
    }
}

HashedString FadeMaterial::PaletteForStep(int32_t step)
{
    // Step 3 selects "Fade_LUT_Texture_3"; steps such as -1 or 7 fall back to entry 0, so the
    // index cannot leave the table.
    return HashedString::FromText(kPalettes[step >= 1 && step <= 4 ? step : 0]);
}

bool FadeMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString cleanFrame = HashedString::FromText("cleanFrameTexture");
    static const HashedString lut = HashedString::FromText("lutTexture");
    static const HashedString gradingRes = HashedString::FromText("GradingRes");
    if (binding->name == cleanFrame)
    {
        binding->SetTexture(HashedString::FromText("Clean Frame"));
        return true;
    }
    if (binding->name == lut)
    {
        const VNesPalette* palette = VNesPalette::GetInstance();
        // The step is read at each request, so the picture follows a running fade; without a
        // palette object, step 0 is used.
        binding->SetTexture(PaletteForStep(palette != nullptr ? palette->GetFadeStep() : 0));
        return true;
    }
    if (binding->name == gradingRes)
    {
        binding->SetFloat(32.0f);
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
