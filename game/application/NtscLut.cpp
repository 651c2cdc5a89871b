// The NTSC palette and its lookup texture.
#include "game/application/NtscLut.h"

#include "game/application/NtscPaletteFile.h"

#include <cmath>
#include <cstddef>

namespace
{
// One column per luminance row of the palette.
constexpr float kLow[4] = {-0.117f, 0.0f, 0.308f, 0.715f};
constexpr float kHigh[4] = {0.397f, 0.681f, 1.0f, 1.0f};
constexpr float kTwoPi = 6.2831855f;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
// Each pass scales the over-range chroma down; a handful always suffice.
constexpr int kMaxGamutPasses = 64;

uint32_t ChannelByte(float value)
{
    const int v = static_cast<int>(value * 256.0f);
    return static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

int32_t CubeLevel(int32_t step)
{
    const int v = static_cast<int>(static_cast<float>(step) / 31.0f * 255.0f);
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}
} // namespace

uint32_t NtscYiqToRgb(float y, float i, float q)
{
    if (y < 0.0f)
    {
        y = i = q = 0.0f;
    }
    const float luma = y;
    const float chroma[3] = {0.9563f * i + 0.621f * q, -0.2721f * i - 0.6474f * q, -1.107f * i + 1.7046f * q};
    float c[3] = {luma + chroma[0], luma + chroma[1], luma + chroma[2]};
    for (int pass = 0; pass < kMaxGamutPasses && (c[0] > 1.00001f || c[1] > 1.00001f || c[2] > 1.00001f); ++pass)
    {
        float s = 1.0f;
        for (int k = 0; k < 3; ++k)
        {
            if (c[k] > 1.0f && chroma[k] != 0.0f)
            {
                s *= (1.0f - luma) / chroma[k];
            }
        }
        for (int k = 0; k < 3; ++k)
        {
            c[k] = luma + chroma[k] * s;
        }
    }
    for (float& v : c)
    {
        v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    }
    const float sum = 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2];
    const float k = sum != 0.0f ? y / sum : 0.0f;
    return 0xFF000000u | (ChannelByte(c[0] * k) << 16) | (ChannelByte(c[1] * k) << 8) | ChannelByte(c[2] * k);
}

void GenerateNtscPalette(NtscPalette& palette, float tint, float iScalar, float qScalar)
{
    palette.fill(kOpaqueBlack);
    for (int r = 0; r < 4; ++r)
    {
        const float lo = kLow[r];
        const float hi = kHigh[r];
        for (int c = 0; c < 14; ++c)
        {
            float y = 0.0f;
            float i = 0.0f;
            float q = 0.0f;
            if (c == 0)
            {
                y = hi;
            }
            else if (c == 13)
            {
                y = lo;
            }
            else
            {
                y = (lo + hi) / 2.0f;
                const float phase = static_cast<float>(c - 1) / 12.0f * kTwoPi + tint;
                const float u = iScalar * std::sin(phase);
                const float v = qScalar * std::cos(phase);
                const float length = std::sqrt(u * u + v * v);
                if (length > 0.0f && std::isfinite(length))
                {
                    i = (hi - lo) * u / length;
                    q = (hi - lo) * v / length;
                }
            }
            palette[static_cast<size_t>(16 * r + c)] = NtscYiqToRgb(y, i, q);
        }
    }
}

void BuildNtscLutTexels(const NtscPaletteFile& file, const NtscPalette& palette, std::vector<uint32_t>& texels)
{
    // Channels are whole bytes, so the squared distances are exact in integers.
    struct Candidate
    {
        int32_t r;
        int32_t g;
        int32_t b;
        uint32_t colour;
    };
    Candidate candidates[56];
    int32_t n = 0;
    for (int32_t c = 0; c < 14; ++c)
    {
        for (int32_t r = 0; r < 4; ++r)
        {
            const int32_t index = c + 16 * r;
            // The picture is 24-bit: the texture gets alpha 255.
            candidates[n++] = {file.Red(index), file.Green(index), file.Blue(index),
                               palette[static_cast<size_t>(index)] | 0xFF000000u};
        }
    }
    int32_t level[32];
    for (int32_t step = 0; step < 32; ++step)
    {
        level[step] = CubeLevel(step);
    }
    // The nearest candidate is the least of distance x 64 + candidate index:
    // the index below the distance makes the earlier candidate win a tie, and
    // the sums are separable, so the red terms are made once and each texel
    // costs one add and one least per candidate (which the compiler vectorises).
    // Distances stay below 3 x 255^2, so the keys fit in 32 bits.
    constexpr int32_t kIndexScale = 64;
    int32_t redTerms[32][56];
    for (int32_t step = 0; step < 32; ++step)
    {
        for (int32_t k = 0; k < 56; ++k)
        {
            const int32_t d = level[step] - candidates[k].r;
            redTerms[step][k] = d * d * kIndexScale;
        }
    }
    texels.resize(static_cast<size_t>(kNtscLutWidth) * kNtscLutHeight);
    uint32_t* out = texels.data();
    int32_t rest[56];
    for (int32_t y = 0; y < kNtscLutHeight; ++y)
    {
        const int32_t green = level[y];
        for (int32_t slice = 0; slice < 32; ++slice)
        {
            const int32_t blue = level[slice];
            for (int32_t k = 0; k < 56; ++k)
            {
                const int32_t dg = green - candidates[k].g;
                const int32_t db = blue - candidates[k].b;
                rest[k] = (dg * dg + db * db) * kIndexScale + k;
            }
            for (int32_t x = 0; x < 32; ++x)
            {
                const int32_t* terms = redTerms[x];
                int32_t best = terms[0] + rest[0];
                for (int32_t k = 1; k < 56; ++k)
                {
                    const int32_t key = terms[k] + rest[k];
                    best = key < best ? key : best;
                }
                *out++ = candidates[best % kIndexScale].colour;
            }
        }
    }
}
