// One frame of the open console with its 24 output lines full: the runs
// built and queued on the engine font, then laid out into glyph quads on the
// null device (so the CPU cost alone), beside a plain loop that writes the
// same number of quads from a flat table of the font's glyphs. Both report
// nanoseconds per frame; the quads per frame are a counter of each.
#include "engine/renderer/GlRendererRig.h"

#include "foundation/VStreamMgr.h"
#include "foundation/VTickMgr.h"
#include "renderer/VEngineFont.h"
#include "renderer/VRenderer.h"
#include "shell/VBaseGame.h"
#include "shell/VConsole.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
class BenchGame : public VBaseGame
{
public:
    VFont* GetConsoleFont() const override { return font; }
    VFont* font = nullptr;
};

struct Scene
{
    Scene()
    {
        ok = rig.Open(640, 480, platform::BackendKind::Null);
        game = new BenchGame();
        VCoreApp::SetStored(game);
        VStreamMgr::GetInstance()->AddPackageSource(VOST_GAME_DIR "/Engine.vpk");
        font = new VEngineFont();
        game->font = font;
        ok = ok && font->GetGlyphCount() > 0;
        VConsole& console = game->GetConsole();
        for (int i = 0; i < VConsole::kOutputLines; ++i)
        {
            char line[128];
            std::snprintf(line, sizeof line,
                          "Line %02d: The quick brown fox jumps over the lazy dog; 0123456789 %s", i,
                          "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
            console.Print(line);
        }
        console.Toggle();
        console.SetInput("version");
    }

    ~Scene()
    {
        game->font = nullptr;
        delete font;
        VCoreApp::DestroyInstance();
        rig.Close();
        VStreamMgr::DestroyInstance();
        VTickMgr::DestroyInstance();
    }

    void Frame()
    {
        game->GetConsole().Draw();
        font->Draw(rig.renderer, nullptr);
        font->ResetFrame();
    }

    int64_t QuadsOfLastFrame() const
    {
        const int32_t batches = font->GetLastDrawBatches();
        return batches > 0 ? int64_t(batches - 1) * VFont::kMaxQuads + font->GetLastBatchVertices() / 4 : 0;
    }

    gltest::GlRendererRig rig;
    BenchGame* game = nullptr;
    VEngineFont* font = nullptr;
    bool ok = false;
};

int64_t gConsoleQuads = 0;

void BM_ConsoleFrame(benchmark::State& state)
{
    Scene scene;
    if (!scene.ok)
    {
        state.SkipWithError("no engine font (build the content first)");
        return;
    }
    scene.Frame();
    gConsoleQuads = scene.QuadsOfLastFrame();
    for (auto _ : state)
    {
        scene.Frame();
    }
    state.counters["quads"] = static_cast<double>(gConsoleQuads);
}
BENCHMARK(BM_ConsoleFrame);

// The plain peer: as many quads as the console's frame wrote (positions,
// sheet and box coordinates, colours), from the font's glyphs flattened into
// a table, along the console's text, into plain arrays.
void BM_PlainConsoleQuads(benchmark::State& state)
{
    Scene scene;
    if (!scene.ok || gConsoleQuads <= 0)
    {
        state.SkipWithError("run with the console frame first");
        return;
    }
    struct Metrics
    {
        float width = 0, left = 0, right = 0, u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };
    Metrics table[128];
    for (int c = 32; c < 127; ++c)
    {
        if (const VGlyph* g = scene.font->FindGlyph(static_cast<uint16_t>(c)))
        {
            table[c] = {g->width, g->leftBearing, g->rightBearing, g->uLeft, g->vTop, g->uRight, g->vBottom};
        }
    }
    std::string text;
    for (int i = 0; i < VConsole::kOutputLines; ++i)
    {
        text += "Line 00: The quick brown fox jumps over the lazy dog; 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    }
    const size_t quads = static_cast<size_t>(gConsoleQuads);
    const float h = static_cast<float>(scene.font->GetLineHeight());
    std::vector<float> positions(quads * 12), uv(quads * 8), box(quads * 8);
    std::vector<uint32_t> colours(quads * 4);
    for (auto _ : state)
    {
        float penX = h, penY = -h;
        size_t at = 0;
        for (size_t q = 0; q < quads; ++q)
        {
            const Metrics& g = table[static_cast<uint8_t>(text[at]) & 0x7F];
            at = at + 1 < text.size() ? at + 1 : 0;
            if (penX > 600)
            {
                penX = h;
                penY -= h;
            }
            const float l = penX + g.left, r = l + g.width, t = penY + 0.5f, b = penY - h + 0.5f;
            const float m = (h - g.width) / (2 * h);
            const float p[12] = {l - 0.5f, t, 0, r - 0.5f, t, 0, l - 0.5f, b, 0, r - 0.5f, b, 0};
            const float s[8] = {g.u0, g.v0, g.u1, g.v0, g.u0, g.v1, g.u1, g.v1};
            const float k[8] = {m, 0, 1 - m, 0, m, 1, 1 - m, 1};
            std::memcpy(&positions[q * 12], p, sizeof p);
            std::memcpy(&uv[q * 8], s, sizeof s);
            std::memcpy(&box[q * 8], k, sizeof k);
            for (int c = 0; c < 4; ++c)
            {
                colours[q * 4 + c] = 0xFFFFFFFFu;
            }
            penX = r + g.right;
        }
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(uv.data());
        benchmark::DoNotOptimize(box.data());
        benchmark::DoNotOptimize(colours.data());
    }
    state.counters["quads"] = static_cast<double>(gConsoleQuads);
}
BENCHMARK(BM_PlainConsoleQuads);
} // namespace
