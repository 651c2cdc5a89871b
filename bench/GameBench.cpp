// The game's per-frame and per-change work beside the plainest loop that
// computes the same numbers: the NTSC lookup table (1024 x 32 texels from
// 56 candidates) and the material parameters the frame asks of the game's
// providers. Each peer's result is checked against the game's once, before
// timing, so both sides do the same work.
#include "foundation/VCoreApp.h"
#include "game/application/GameFontMaterial.h"
#include "game/application/GameUnderlayMaterial.h"
#include "game/application/HudGlyphMaterial.h"
#include "game/application/NtscLut.h"
#include "game/application/NtscPaletteFile.h"
#include "game/application/SpritesMaterial.h"
#include "game/application/WipeMaterial.h"
#include "game/application/WorldMaterial.h"
#include "renderer/VEffectParam.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// The benchmarks come in two pairs, one side calling the game's classes and the other doing the
// same arithmetic on plain arrays. The table pair matches colours against a palette file made in
// memory; the parameter pair sends 16 sinks through six material providers, with TintApp stored as
// the application on the game side. Each benchmark calls CheckPeers before its loop, and a
// disagreement aborts the program. The peers repeat the game's inputs as literals, so a changed
// input has to be changed on both sides.
void CheckPeers();

// A palette file whose picture colours are the formula's own, as shipped.
NtscPaletteFile MakeFile()
{
    NtscPalette formula;
    // These settings differ from the ones used for the tables, so the colours matched against and
    // the colours written out are two different sets, linked by index.
    GenerateNtscPalette(formula, 0.0f, 1.0f, 1.0f);
    std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F', 0x14, 4, 0, 0, 'P', 'A', 'L', ' ', 'd', 'a',
                                  't', 'a', 0x08, 4,    0, 0, 0,   3,   0,   1};
    for (uint32_t c : formula)
    {
        // Goes from the high byte down: 0x112233 is stored as 11, 22, 33 and then FF.
        bytes.push_back(static_cast<uint8_t>(c >> 16));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(0xFF);
    }
    return NtscPaletteFile::FromBytes(bytes.data(), bytes.size());
}

void GameLut(const NtscPaletteFile& file, std::vector<uint32_t>& texels)
{
    NtscPalette palette;
    // PlainLut must pass the same three numbers, or the tables differ. Both sides generate the
    // palette inside the timed call.
    GenerateNtscPalette(palette, 5.1831856f, 1.75f, 1.0f);
    BuildNtscLutTexels(file, palette, texels);
}

// The peer: the same palette, then for each texel the nearest of 56 integer
// colours, written straight into the array.
void PlainLut(const NtscPaletteFile& file, std::vector<uint32_t>& texels)
{
    NtscPalette palette;
    GenerateNtscPalette(palette, 5.1831856f, 1.75f, 1.0f);
    int cr[56];
    int cg[56];
    int cb[56];
    uint32_t out[56];
    int n = 0;
    for (int c = 0; c < 14; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            // Takes columns 0 to 13 of four rows of 16, so the last index is 13 + 48 = 61 and
            // columns 14 and 15 are left out. The distance is measured to the file's colour, while
            // the texel comes from the palette at the same index.
            const int i = c + 16 * r;
            cr[n] = file.Red(i);
            cg[n] = file.Green(i);
            cb[n] = file.Blue(i);
            out[n] = palette[static_cast<size_t>(i)] | 0xFF000000u;
            ++n;
        }
    }
    int level[32];
    for (int s = 0; s < 32; ++s)
    {
        // Spreads 32 steps over 0 to 255 and cuts off the fraction: step 16 gives 131.6, stored as
        // 131, and step 31 gives 255.
        level[s] = static_cast<int>(static_cast<float>(s) / 31.0f * 255.0f);
    }
    texels.resize(1024 * 32);
    uint32_t* t = texels.data();
    for (int y = 0; y < 32; ++y)
    {
        for (int x = 0; x < 1024; ++x)
        {
            // The row is 32 tiles of 32 texels: red runs within a tile, blue picks the tile and
            // green is the row. At x = 37, y = 4 the levels are red 5, blue 1 and green 4.
            const int red = level[x & 31];
            const int blue = level[x >> 5];
            const int green = level[y];
            int best = 0;
            // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first candidate
            // is always taken.
            int bestD = 1 << 30;
            for (int k = 0; k < 56; ++k)
            {
                const int d = (red - cr[k]) * (red - cr[k]) + (green - cg[k]) * (green - cg[k]) +
                              (blue - cb[k]) * (blue - cb[k]);
                // On a tie the earlier candidate stays, so the order in which the 56 were
                // collected can decide a texel.
                if (d < bestD)
                {
                    bestD = d;
                    best = k;
                }
            }
            *t++ = out[best];
        }
    }
}

void BM_NtscLut_Game(benchmark::State& state)
{
    CheckPeers();
    const NtscPaletteFile file = MakeFile();
    std::vector<uint32_t> texels;
    for (auto _ : state)
    {
        GameLut(file, texels);
        benchmark::DoNotOptimize(texels.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024 * 32);
}

void BM_NtscLut_Plain(benchmark::State& state)
{
    CheckPeers();
    const NtscPaletteFile file = MakeFile();
    std::vector<uint32_t> texels;
    for (auto _ : state)
    {
        PlainLut(file, texels);
        benchmark::DoNotOptimize(texels.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024 * 32);
}

// --- per-frame parameters ---

class TintApp : public VCoreApp
{
public:
    // The plain side repeats this value in its benchmark and in PeersAgree.
    uint32_t GetMenuTintColor() const override { return 0x80FF4020u; }
};

// A parameter that keeps the numbers instead of setting an effect.
class Sink : public VEffectParam
{
public:
    explicit Sink(const char* n) : VEffectParam(platform::kNoEffectHandle, HashedString::FromText(n), 0, 1, nullptr) {}
    // The setters add to v rather than replace it, so Frame::Run has to zero it after each
    // reading.
    void SetFloat(float value) override { v[0] += value; }
    void SetVector(const platform::Vector4& value) override
    {
        v[0] += value.x;
        v[1] += value.y;
        v[2] += value.z;
        v[3] += value.w;
    }
    void SetTexture(HashedString name) override { v[0] += static_cast<float>(name.GetId() & 1u); }
    float v[4] = {};
};

// The list of asks points at the materials inside the same object, so a Frame has to stay where it
// was built.
struct Frame
{
    // Without a renderer the materials hold no effect; only their providers are asked.
    GameUnderlayMaterial underlay;
    GameFontMaterial font;
    HudGlyphMaterial hud;
    SpritesMaterial sprites;
    WipeMaterial wipe;
    WorldMaterial world;
    // Each material with the parameters its effect declares.
    std::vector<std::pair<VParamProvider*, std::vector<std::unique_ptr<Sink>>>> asks;

    Frame()
    {
        auto add = [&](VParamProvider* p, std::initializer_list<const char*> names)
        {
            std::vector<std::unique_ptr<Sink>> sinks;
            for (const char* n : names)
                sinks.push_back(std::make_unique<Sink>(n));
            asks.emplace_back(p, std::move(sinks));
        };
        // The names add up to 4 + 4 + 4 + 1 + 1 + 2 = 16, the number of rows in PlainFrame and of
        // items counted per iteration.
        add(&underlay, {"OpacityColor", "TexSize", "TexSplit", "CenterScale"});
        add(&font, {"invHalfScreenWidth", "invHalfScreenHeight", "xOffset", "yOffset"});
        add(&hud, {"invHalfScreenWidth", "invHalfScreenHeight", "xOffset", "yOffset"});
        add(&sprites, {"MaskColor"});
        add(&wipe, {"Offset"});
        add(&world, {"MaskColor", "RcpSubPalAtlasDims"});
        // Must equal kOffset, which the plain side is given.
        wipe.Offset = VVec4(0.25f, 0.5f, 0.0f, 1.0f);
    }

    float Run()
    {
        float sum = 0.0f;
        for (auto& [provider, sinks] : asks)
        {
            for (auto& s : sinks)
            {
                provider->Provide(s.get(), HashedString(), provider);
                sum += s->v[0] + s->v[1] + s->v[2] + s->v[3];
                s->v[0] = s->v[1] = s->v[2] = s->v[3] = 0.0f;
            }
        }
        return sum;
    }
};

// The peer: the same 16 answers from the same inputs, written into one array.
float PlainFrame(uint32_t tint, const float offset[4], float rcpWidth)
{
    // Starts at zero like a sink, so components without an answer add nothing; the rows for
    // xOffset and yOffset stay this way.
    float p[16][4] = {};
    // For 0x80FF4020 the row is 1, 64/255, 32/255 and 128/255; the top byte goes last.
    p[0][0] = static_cast<float>((tint >> 16) & 0xFFu) / 255.0f;
    p[0][1] = static_cast<float>((tint >> 8) & 0xFFu) / 255.0f;
    p[0][2] = static_cast<float>(tint & 0xFFu) / 255.0f;
    p[0][3] = static_cast<float>(tint >> 24) / 255.0f;
    p[1][0] = 256.0f;
    p[2][0] = 0.25f;
    p[3][0] = 3.0f;
    // Rows 4 and 5 belong to the font and rows 8 and 9 to the HUD glyphs, which get the same
    // numbers.
    for (int m = 0; m < 2; ++m)
    {
        p[4 + 4 * m][0] = 2.0f / 256.0f;
        p[5 + 4 * m][0] = 1.0f / 120.0f;
    }
    p[12][0] = 1.0f;
    p[12][2] = 1.0f;
    p[12][3] = 1.0f;
    for (int k = 0; k < 4; ++k)
        p[13][k] = offset[k];
    p[14][0] = 1.0f;
    p[14][2] = 1.0f;
    p[14][3] = 1.0f;
    p[15][0] = rcpWidth;
    float sum = 0.0f;
    for (auto& row : p)
        sum += row[0] + row[1] + row[2] + row[3];
    // Forces the whole array to be written; otherwise the compiler could keep just the sum.
    benchmark::DoNotOptimize(p);
    return sum;
}

const float kOffset[4] = {0.25f, 0.5f, 0.0f, 1.0f};

void BM_FrameParams_Game(benchmark::State& state)
{
    CheckPeers();
    TintApp app;
    VCoreApp::SetStored(&app);
    Frame frame;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(frame.Run());
    }
    // The application lives on this function's stack, so the stored pointer must be dropped before
    // it goes.
    VCoreApp::SetStored(nullptr);
    state.SetItemsProcessed(state.iterations() * 16);
}

void BM_FrameParams_Plain(benchmark::State& state)
{
    CheckPeers();
    uint32_t tint = 0x80FF4020u;
    for (auto _ : state)
    {
        // Makes the compiler treat the tint as unknown in each pass, so it cannot work out the
        // divisions in advance.
        benchmark::DoNotOptimize(tint);
        benchmark::DoNotOptimize(PlainFrame(tint, kOffset, 0.0f));
    }
    state.SetItemsProcessed(state.iterations() * 16);
}

// Both sides must compute the same numbers before either is timed.
bool PeersAgree()
{
    const NtscPaletteFile file = MakeFile();
    std::vector<uint32_t> a;
    std::vector<uint32_t> b;
    GameLut(file, a);
    PlainLut(file, b);
    TintApp app;
    VCoreApp::SetStored(&app);
    float game = 0.0f;
    {
        Frame frame;
        game = frame.Run();
    }
    VCoreApp::SetStored(nullptr);
    const float plain = PlainFrame(0x80FF4020u, kOffset, 0.0f);
    // The tables must match exactly. The parameter sums, about 268.91, may differ by rounding; a
    // float step at that size is about 0.00003.
    if (a != b || std::fabs(game - plain) > 1e-3f)
    {
        std::fprintf(stderr, "GameBench: the peers disagree (tables %s, parameters %f against %f)\n",
                     a == b ? "agree" : "differ", static_cast<double>(game), static_cast<double>(plain));
        std::abort();
    }
    return true;
}

void CheckPeers()
{
    // A static local is initialised once, so repeated calls from the benchmarks run the comparison
    // a single time per process.
    static const bool agree = PeersAgree();
    (void)agree;
}
} // namespace

BENCHMARK(BM_NtscLut_Game)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NtscLut_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameParams_Game);
BENCHMARK(BM_FrameParams_Plain);
