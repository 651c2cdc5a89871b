// The curved screen's and the monitor's shared parameters.
#include "game/application/ScanlinesMaterial.h"

#include "game/application/HolmakGame.h"
#include "game/application/ScreenSimValues.h"
#include "renderer/VCamera.h"
#include "renderer/VEffectParam.h"

namespace
{
// Answers the parameters shared by the CRT screen materials. A table ties effect parameters to
// settings that are sent unchanged; Provide handles the ones that need arithmetic or a texture
// itself, looks the others up in the table, and falls back to CrtScreenBaseMaterial. Settings are
// read at each call, so a changed value shows the next time the parameter is asked for. Camera
// values sit apart in ProvideCamera, which Provide does not call, so a derived material that needs
// them has to call it.
struct Tuning
{
    const char* parameter;
    const char* section;
    const char* key;
    float def;
};

// The values sent as they are set.
const Tuning kTunings[] = {
    {"Tuning_Dimming", "CRT", "Dim", 0.5f},
    {"Tuning_Satur", "CRT", "Sat", 1.35f},
    {"Tuning_ReflScalar", "CRT", "Refl", 0.45f},
    {"Tuning_ReflBlur", "CRT", "ReflBlur", 0.01f},
    {"Tuning_ReflBlurInnerAmt", "CRT", "ReflBlurInnerAmt", 0.2f},
    {"Tuning_ReflBlurInnerDir", "CRT", "ReflBlurInnerDir", 0.0f},
    {"Tuning_Barrel", "CRT", "Barrel", -0.07f},
    {"Tuning_Scanline_Brightness", "CRT", "ScanBright", 0.45f},
    {"Tuning_Scanline_Opacity", "CRT", "ScanOpacity", 1.0f},
    {"Tuning_Diff_Brightness", "Lighting", "DiffuseLight", 0.5f},
    {"Tuning_Spec_Brightness", "Lighting", "SpecularLight", 0.35f},
    {"Tuning_Spec_Power", "Lighting", "SpecularPower", 50.0f},
    {"Tuning_Fres_Brightness", "Lighting", "FresnelLight", 1.0f},
};
// Taken from the table's size, so a new row needs no other change here.
constexpr int32_t kTuningCount = static_cast<int32_t>(sizeof(kTunings) / sizeof(kTunings[0]));

int32_t TuningOf(HashedString name)
{
    // Hashed names in the same order as kTunings, filled at the first call, so a position found
    // here is also the row in the table.
    static HashedString ids[kTuningCount];
    static bool made = false;
    if (!made)
    {
        for (int32_t i = 0; i < kTuningCount; ++i)
        {
            ids[i] = HashedString::FromText(kTunings[i].parameter);
        }
        made = true;
    }
    for (int32_t i = 0; i < kTuningCount; ++i)
    {
        if (ids[i] == name)
        {
            return i;
        }
    }
    // 0 is a valid row, so a miss has to be negative.
    return -1;
}

float PixelAspect()
{
    const HolmakGame* game = screensim::Game();
    // Without a game the ratio is 8 / 7, about 1.143.
    return game != nullptr ? game->GetPixelAspectRatio() : 8.0f / 7.0f;
}
} // namespace

ScanlinesMaterial::ScanlinesMaterial()
{
    // Provide binds this texture by the same name, "Scanlines", so the two strings must stay
    // alike.
    LoadTextureOnFirstUse("Scanlines", "scanlines_tall_crt_wide.dds");
}

float ScanlinesMaterial::VerticalScale(int32_t gameWidth, float pixelAspect)
{
    // For a 256-wide picture with 8 / 7 pixels: 256 / 240 is 1.0667, divided by 4 / 3 is 0.8,
    // times 8 / 7 is about 0.914.
    return (static_cast<float>(gameWidth) / 240.0f) / 1.3333334f * pixelAspect;
}

bool ScanlinesMaterial::ProvideCamera(VEffectParam* binding)
{
    static const HashedString camPos = HashedString::FromText("camPos");
    if (screensim::ProvideDepthPlanes(binding))
    {
        return true;
    }
    if (binding->name == camPos)
    {
        if (const VCamera* camera = screensim::MainCamera())
        {
            screensim::SetVector(binding, camera->eye.x, camera->eye.y, camera->eye.z);
        }
        // The name is claimed even without a camera; the value is then left unset and the caller
        // does not search further.
        return true;
    }
    return false;
}

bool ScanlinesMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString overscan = HashedString::FromText("Tuning_Overscan");
    static const HashedString lightPos = HashedString::FromText("Tuning_LightPos");
    static const HashedString uvScalar = HashedString::FromText("UVScalar");
    static const HashedString uvOffset = HashedString::FromText("UVOffset");
    static const HashedString compFrame = HashedString::FromText("compFrameMap");
    static const HashedString scanlines = HashedString::FromText("scanlinesMap");
    static const HashedString maskScale = HashedString::FromText("CRTMask_Scale");
    static const HashedString maskOffset = HashedString::FromText("CRTMask_Offset");
    const HashedString name = binding->name;
    if (name == overscan)
    {
        const float o = screensim::Float("CRT", "Overscan", 0.98f);
        // Sent as a reciprocal, which is why it is not in the table: 0.98 becomes about 1.0204. A
        // setting of 0 sends 1 rather than dividing by zero.
        binding->SetFloat(o != 0.0f ? 1.0f / o : 1.0f);
        return true;
    }
    if (const int32_t i = TuningOf(name); i >= 0)
    {
        binding->SetFloat(screensim::Float(kTunings[i].section, kTunings[i].key, kTunings[i].def));
        return true;
    }
    if (name == lightPos)
    {
        // Both settings change sign on the way: the defaults 5 and -10 give the position (-10, -5,
        // 10).
        screensim::SetVector(binding, -10.0f, -screensim::Float("Lighting", "LightPosX", 5.0f),
                             -screensim::Float("Lighting", "LightPosY", -10.0f));
        return true;
    }
    if (name == uvScalar || name == uvOffset)
    {
        // Scale and offset come from the same s, so they must be changed together.
        const float s = VerticalScale(screensim::GameWidth(), PixelAspect());
        if (name == uvScalar)
        {
            screensim::SetVector(binding, 1.0f, s);
        }
        else
        {
            // Splits the remainder evenly above and below: with s about 0.914 the offset is about
            // 0.043, and 0.043 + 0.914 + 0.043 makes 1.
            screensim::SetVector(binding, 0.0f, (1.0f - s) / 2.0f);
        }
        return true;
    }
    if (name == compFrame)
    {
        // The parity field picks one of two frames; it has to match the frame written by the
        // composite pass, or the screen shows the other one.
        binding->SetTexture(HashedString::FromText(parity ? "Composite Frame 2" : "Composite Frame 1"));
        return true;
    }
    if (name == scanlines)
    {
        binding->SetTexture(HashedString::FromText("Scanlines"));
        return true;
    }
    if (name == maskScale)
    {
        // Half the picture's width by a fixed 240: a 256-wide picture gives (128, 240).
        screensim::SetVector(binding, static_cast<float>(screensim::GameWidth()) * 0.5f, 240.0f);
        return true;
    }
    if (name == maskOffset)
    {
        screensim::SetVector(binding, 0.0f, 0.0f);
        return true;
    }
    return CrtScreenBaseMaterial::Provide(binding, passName, origin);
}
