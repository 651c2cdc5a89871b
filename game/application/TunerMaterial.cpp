// The CRT tuner's material.
#include "game/application/TunerMaterial.h"

#include "game/application/ScreenSimValues.h"
#include "renderer/VEffectParam.h"

#include <cmath>

namespace
{
struct SineTable
{
    // One full turn in 256 steps: entry 0 is 0, entry 64 is 1 and entry 192 is -1.
    float values[256];
    SineTable()
    {
        for (int32_t i = 0; i < 256; ++i)
        {
            values[i] = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * i / 256.0));
        }
    }
};

const SineTable& Table()
{
    static const SineTable table;
    return table;
}
} // namespace

TunerMaterial::TunerMaterial()
{
    LoadEffect("Tuner Shader", "tuner.fxo", "TunerTech");
    LoadTextureOnFirstUse("Tuner Texture (Back)", "crttuner_back.bmp");
    LoadTextureOnFirstUse("Tuner Texture (Ball)", "crttuner_ball.bmp");
}

float TunerMaterial::FastSin(float x)
{
    // 40.743664 is 256 / (2 pi) and turns radians into table steps. x = 1 gives s = 40.74, so
    // entry 40 counts for 0.26 and entry 41 for 0.74.
    const float s = x * 40.743664f;
    // floor, not truncation: below zero the fraction must still run forward
    // from the entry before it.
    const float whole = std::floor(s);
    const float f = s - whole;
    const int64_t i = static_cast<int64_t>(whole);
    // The C++ remainder of a negative number is not positive, so 256 is added and the remainder
    // taken again: -1 becomes 255.
    const int32_t at = static_cast<int32_t>(((i % 256) + 256) % 256);
    const float* t = Table().values;
    // The neighbour of entry 255 is entry 0, which closes the circle.
    return t[at] * (1.0f - f) + t[(at + 1) % 256] * f;
}

VMatrix TunerMaterial::ComputeMatrix(int32_t halfWidth) const
{
    const float c = static_cast<float>(halfWidth);
    VMatrix scale;
    VMatrix place;
    VMatrix centre;
    VMatrix half;
    VMatrix unit;
    VMatrix::Scaling(scale, size);
    VMatrix::Translation(place, position);
    // With halfWidth 128, a position of (160, 64) ends up at ((160 - 128 - 0.5) / 128, (64 - 120 +
    // 0.5) / 120), about (0.246, -0.463).
    VMatrix::Translation(centre, VVec3{-c, -120.0f, 0.0f});
    VMatrix::Translation(half, VVec3{-0.5f, 0.5f, 0.0f});
    // A half width of 0 flattens x to 0 instead of dividing by zero.
    VMatrix::Scaling(unit, VVec3{halfWidth != 0 ? 1.0f / c : 0.0f, 0.008333334f, 1.0f});
    VMatrix a;
    VMatrix b;
    VMatrix::Multiply(a, scale, place);
    VMatrix::Multiply(b, a, centre);
    VMatrix::Multiply(a, b, half);
    VMatrix::Multiply(b, a, unit);
    return b;
}

bool TunerMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString wvp = HashedString::FromText("wvpMat");
    static const HashedString diffuse = HashedString::FromText("DiffuseMap");
    if (binding->name == wvp)
    {
        // The width is read at each call, so the matrix follows a change of game width.
        SetMatrix(binding, ComputeMatrix(screensim::GameWidth() / 2));
        return true;
    }
    if (binding->name == diffuse)
    {
        binding->SetTexture(textureName);
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
