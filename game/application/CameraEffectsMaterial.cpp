// The camera effects' material.
#include "game/application/CameraEffectsMaterial.h"

#include "game/application/ScreenSimValues.h"
#include "renderer/VEffectParam.h"
#include "renderer/VTexture.h"

#include <cstdio>

namespace
{
// Feeds the camera-effects shader by name: each parameter request is answered from the CRT
// settings, the grain texture or the tap tables, then by the shared bloom and pause values, and
// last by the base class. The colour fringes are built from seven taps, and each tap needs a
// coordinate scalar and a colour scalar. The reciprocal sum scales the added taps back, so it has
// to follow the same table and the same strength as the colour scalars.
const float kSpreads[CameraEffectsMaterial::kTaps] = {1.0f,        0.8333333f,  0.6666667f, 0.5f,
                                                      0.33333334f, 0.16666667f, 0.0f};
// The weights run from red through green to blue. The red, green and blue columns add up to 2, 3
// and 2, which RcpColourSum repeats as constants, so a changed row needs those changed too.
const VVec4 kColours[CameraEffectsMaterial::kTaps] = {
    {1.0f, 0.0f, 0.0f, 1.0f}, {0.667f, 0.333f, 0.0f, 1.0f}, {0.333f, 0.667f, 0.0f, 1.0f},
    {0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.667f, 0.333f, 1.0f}, {0.0f, 0.333f, 0.667f, 1.0f},
    {0.0f, 0.0f, 1.0f, 1.0f}};

constexpr int32_t kCoordRow = 0;
constexpr int32_t kColourRow = 1;

// The tap number of "QuelmCoordScalarN" (row 0) or "QuelmColorScalarN"
// (row 1), 0 when the name is none of them.
int32_t TapOf(HashedString name, int32_t row)
{
    static HashedString names[2][CameraEffectsMaterial::kTaps];
    static bool made = false;
    // The names are hashed on the first call and kept, because this lookup runs for each request
    // that gets past the grain names.
    if (!made)
    {
        char text[32];
        for (int32_t k = 0; k < CameraEffectsMaterial::kTaps; ++k)
        {
            // The names count from 1 while the array counts from 0, so index 0 holds
            // "QuelmCoordScalar1". Returning k + 1 keeps 0 free to mean no match.
            std::snprintf(text, sizeof(text), "QuelmCoordScalar%d", k + 1);
            names[0][k] = HashedString::FromText(text);
            std::snprintf(text, sizeof(text), "QuelmColorScalar%d", k + 1);
            names[1][k] = HashedString::FromText(text);
        }
        made = true;
    }
    for (int32_t k = 0; k < CameraEffectsMaterial::kTaps; ++k)
    {
        if (names[row][k] == name)
        {
            return k + 1;
        }
    }
    return 0;
}
} // namespace

CameraEffectsMaterial::CameraEffectsMaterial()
{
    LoadEffect("Camera Effects Shader", "cameffects.fxo", "CameraEffects");
    mGrain = LoadTexture("Texture_FilmGrain", "filmgrain.dds");
}

VVec4 CameraEffectsMaterial::CoordScalar(int32_t tap, float spread)
{
    // Taps count from 1, so the caller must pass 1 to 7 to stay inside the table.
    const float g = kSpreads[tap - 1];
    // With spread 0.01, tap 1 gives (0.9925, 0.99), while tap 7 has a table value of 0 and gives
    // (1, 1) for any spread. The first axis moves three quarters as far as the second.
    return VVec4{1.0f - 0.75f * spread * g, 1.0f - spread * g, 0.0f, 0.0f};
}

VVec4 CameraEffectsMaterial::ColourScalar(int32_t tap, float colour)
{
    const VVec4& c = kColours[tap - 1];
    // Blends from 1 to the tap's table weight. At colour 0 all taps weigh the same and no tint
    // appears; tap 2 at 0.5 gives red 0.8335, green 0.6665 and blue 0.5.
    return VVec4{1.0f + (c.x - 1.0f) * colour, 1.0f + (c.y - 1.0f) * colour, 1.0f + (c.z - 1.0f) * colour,
                 1.0f + (c.w - 1.0f) * colour};
}

VVec4 CameraEffectsMaterial::RcpColourSum(float colour)
{
    // In red, seven taps of weight 1 add up to 7 at colour 0 and to 2 at colour 1. At 0.5 the sum
    // is 4.5, so the factor is about 0.222.
    return VVec4{1.0f / (7.0f + (2.0f - 7.0f) * colour), 1.0f / (7.0f + (3.0f - 7.0f) * colour),
                 1.0f / (7.0f + (2.0f - 7.0f) * colour), 1.0f / (7.0f + (1.0f - 7.0f) * colour)};
}

bool CameraEffectsMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString grainTexture = HashedString::FromText("FilmGrainTexture");
    static const HashedString grainScalar = HashedString::FromText("FilmGrainScalar");
    static const HashedString grainOffset = HashedString::FromText("FilmGrainOffset");
    static const HashedString grainIntensity = HashedString::FromText("FilmGrainIntensity");
    static const HashedString rcpSum = HashedString::FromText("RcpQuelmColorSum");
    static const HashedString preHud = HashedString::FromText("PreHUDBuffer");
    const HashedString name = binding->name;
    if (name == grainTexture)
    {
        binding->SetTexture(HashedString::FromText("Texture_FilmGrain"));
        return true;
    }
    if (name == grainScalar)
    {
        // The scalar is the back buffer's size over the grain picture's, so a 1920 wide buffer and
        // a 256 wide texture give 7.5. Without a texture, or with an empty one, zeros are sent
        // instead of dividing by zero.
        if (mGrain != nullptr && mGrain->width > 0 && mGrain->height > 0)
        {
            screensim::SetVector(binding, screensim::BackBufferWidth() / static_cast<float>(mGrain->width),
                                 screensim::BackBufferHeight() / static_cast<float>(mGrain->height));
        }
        else
        {
            screensim::SetVector(binding, 0.0f, 0.0f);
        }
        return true;
    }
    if (name == grainOffset)
    {
        // New numbers are drawn at each request, which keeps the grain moving. Separate statements
        // fix y as the first draw; as arguments of one call their order would be unspecified.
        const float y = static_cast<float>(screensim::Rand15()) / 32768.0f;
        const float x = static_cast<float>(screensim::Rand15()) / 32768.0f;
        screensim::SetVector(binding, x, y);
        return true;
    }
    if (name == grainIntensity)
    {
        binding->SetFloat(screensim::Float("CRT", "GrainIntensity", 0.15f) *
                          screensim::CameraEffectsAmount());
        return true;
    }
    if (const int32_t tap = TapOf(name, kCoordRow); tap > 0)
    {
        // The amount scales the spread itself, so at amount 0 each tap's coordinate scalar becomes
        // (1, 1) and the taps coincide.
        const VVec4 v = CoordScalar(tap, screensim::Float("CRT", "ChrAbbSpread", 0.01f) *
                                             screensim::CameraEffectsAmount());
        screensim::SetVector(binding, v.x, v.y);
        return true;
    }
    if (const int32_t tap = TapOf(name, kColourRow); tap > 0)
    {
        const VVec4 v = ColourScalar(tap, screensim::Float("CRT", "ChrAbbColor", 1.0f) *
                                              screensim::CameraEffectsAmount());
        screensim::SetVector(binding, v.x, v.y, v.z, v.w);
        return true;
    }
    if (name == rcpSum)
    {
        // This must use the same setting and amount as the colour scalars above, otherwise the
        // summed taps come out too bright or too dark.
        const VVec4 v =
            RcpColourSum(screensim::Float("CRT", "ChrAbbColor", 1.0f) * screensim::CameraEffectsAmount());
        screensim::SetVector(binding, v.x, v.y, v.z, v.w);
        return true;
    }
    if (name == preHud)
    {
        binding->SetTexture(HashedString::FromText("__VOST_PreHUD_Pass_Texture"));
        return true;
    }
    // Asked only after the material's own names, so those take precedence over the shared ones.
    if (screensim::ProvideBloomAndPause(binding))
    {
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
