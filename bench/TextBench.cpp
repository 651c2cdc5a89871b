// One frame of text: 8192 bytes queued on a font and laid out into its glyph
// quads (null device, so the layout's CPU cost alone), beside a plain loop
// that writes the same quads from a flat advance table into an array. Both
// report nanoseconds per glyph as the time per item.
#include "engine/renderer/GlyphFileBytes.h"
#include "foundation/VTickMgr.h"
#include "platform/Backend.h"
#include "platform/Window.h"
#include "platform/null/NullGraphicsDevice.h"
#include "renderer/VFont.h"
#include "renderer/VRenderer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Printable ASCII, each 5 wide with one pixel after, on an 8-pixel line.
std::vector<uint8_t> AsciiFont()
{
    std::vector<glyphbytes::GlyphRecord> glyphs;
    for (uint16_t c = 32; c < 127; ++c)
    {
        glyphs.push_back({c, 5, c / 128.0f, 0.0f, (c + 1) / 128.0f, 1.0f, 0, 1});
    }
    return glyphbytes::GlyphFileBytes({}, 8, glyphs);
}

// 64 lines of 127 characters and a line feed: 8192 bytes with the terminator.
std::string FrameText()
{
    std::string text;
    const char* words = "The quick brown fox jumps over the lazy dog; 0123456789 ";
    while (text.size() < 8191)
    {
        for (int k = 0; k < 127 && text.size() < 8191; ++k)
            text += words[(text.size() * 7) % std::strlen(words)];
        if (text.size() < 8191)
            text += '\n';
    }
    return text;
}

struct Device
{
    Device()
    {
        platform::SetBackendKind(platform::BackendKind::Null);
        platform::WindowDesc desc;
        desc.width = 64;
        desc.height = 32;
        window = platform::CreateWindow(desc);
        VRenderer::SetGraphicsSystemForInit(std::make_unique<platform::NullGraphicsSystem>());
        renderer = VRenderer::GetInstance();
        int32_t w = 64, h = 32;
        bool vsync = false;
        VArray<HashedString> warnings;
        renderer->init(window.get(), w, h, vsync, warnings);
    }
    ~Device()
    {
        VRenderer::DestroyInstance();
        VTickMgr::DestroyInstance();
    }
    std::unique_ptr<platform::Window> window;
    VRenderer* renderer = nullptr;
};

void BM_FontFrame(benchmark::State& state)
{
    Device device;
    VFont font;
    const std::vector<uint8_t> file = AsciiFont();
    std::string error;
    font.LoadFromBytes(file.data(), file.size(), error);
    const std::string text = FrameText();
    VTextQueueParams params;
    params.x = 1;
    params.y = 1;
    int64_t glyphs = 0;
    for (auto _ : state)
    {
        font.QueueText(params, false, text.data(), static_cast<int32_t>(text.size()));
        font.Draw(device.renderer, nullptr);
        font.ResetFrame();
        glyphs += 8192 - 64;
    }
    state.SetItemsProcessed(glyphs);
}
BENCHMARK(BM_FontFrame);

// The plain peer: the same quads (positions, both texture coordinates and
// colours) from a flat table of advances, into a plain array.
void BM_PlainQuadLoop(benchmark::State& state)
{
    struct Metrics
    {
        float width, left, right, u0, v0, u1, v1;
    };
    Metrics table[128] = {};
    for (int c = 32; c < 127; ++c)
        table[c] = {5, 0, 1, c / 128.0f, 0, (c + 1) / 128.0f, 1};
    const std::string text = FrameText();
    std::vector<float> positions(2048 * 3), uv(2048 * 2), box(2048 * 2);
    std::vector<uint32_t> colours(2048);
    int64_t glyphs = 0;
    for (auto _ : state)
    {
        float penX = 1, penY = -1;
        int32_t v = 0;
        for (const char ch : text)
        {
            if (ch == '\n')
            {
                penX = 1;
                penY -= 8;
                continue;
            }
            const Metrics& g = table[static_cast<uint8_t>(ch) & 0x7F];
            if (v == 2048)
            {
                benchmark::DoNotOptimize(positions.data());
                v = 0;
            }
            const float l = penX + g.left, r = l + g.width, t = penY + 0.5f, b = penY - 8 + 0.5f;
            const float m = (8 - g.width) / 16;
            const float p[12] = {l - 0.5f, t, 0, r - 0.5f, t, 0, l - 0.5f, b, 0, r - 0.5f, b, 0};
            const float q[8] = {g.u0, g.v0, g.u1, g.v0, g.u0, g.v1, g.u1, g.v1};
            const float s[8] = {m, 0, 1 - m, 0, m, 1, 1 - m, 1};
            std::memcpy(&positions[static_cast<size_t>(v) * 3], p, sizeof p);
            std::memcpy(&uv[static_cast<size_t>(v) * 2], q, sizeof q);
            std::memcpy(&box[static_cast<size_t>(v) * 2], s, sizeof s);
            for (int k = 0; k < 4; ++k)
                colours[static_cast<size_t>(v + k)] = 0xFFFFFFFFu;
            v += 4;
            penX = l + g.width + g.right;
        }
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(colours.data());
        glyphs += 8192 - 64;
    }
    state.SetItemsProcessed(glyphs);
}
BENCHMARK(BM_PlainQuadLoop);
} // namespace
