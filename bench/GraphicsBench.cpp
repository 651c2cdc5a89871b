// Draw calls per second for small batches, and a full-screen pass at
// 1280x960, through the device and through plain OpenGL in the same run.
#include "engine/platform/GlDeviceRig.h"

#include "platform/Backend.h"
#include "platform/GraphicsBaseline.h"
#include "platform/GraphicsSystem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

namespace
{
using namespace platform;

// Times the engine's graphics device against a plain OpenGL loop on two loads: many tiny draws and
// one large textured pass. Rig opens the context and builds the effect, quad and texture that the
// device benchmarks draw with; each of them adds a render target of its own size and then calls
// Bind. The GL peers get a ready loop from CreatePlainGlLoop. Both sides must keep the same sizes
// and draw counts, or their times stop being comparable.
const char* const kEffect = R"(
float4 Tint = {1, 1, 1, 1};
texture Tex;
technique T
{
    pass P
    {
        CullMode = None;
        ZEnable = false;
        sampler S(Tex) { MinFilter = Linear; MagFilter = Linear; }
        vertex """
in vec4 inPosition;
in vec2 inTexCoord0;
out vec2 uv;
void main() { gl_Position = inPosition; uv = inTexCoord0; }
"""
        fragment """
in vec2 uv;
out vec4 outColor;
void main() { outColor = texture(S, uv) * Tint; }
"""
    }
}
)";

struct Rig
{
    gltest::GlDeviceRig gl;
    GraphicsDevice* device = nullptr;
    std::unique_ptr<Effect> effect;
    std::unique_ptr<VertexDeclaration> declaration;
    std::unique_ptr<VertexBuffer> positions;
    std::unique_ptr<VertexBuffer> uvs;
    std::unique_ptr<IndexBuffer> indices;
    std::unique_ptr<GraphicsTexture> texture;
    std::unique_ptr<GraphicsTexture> target;
    std::string error;

    bool Open(int width, int height)
    {
        if (!gl.Open(width, height))
        {
            error = gl.error;
            return false;
        }
        device = gl.device.get();
        effect = device->CreateEffect(kEffect, std::strlen(kEffect), error);
        // Positions and texture coordinates come from separate streams. The shader reads
        // inPosition as vec4 from three floats, and OpenGL fills the missing w with 1.
        const VertexElement elements[] = {{0, VertexType::Float3, VertexUsage::Position, 0},
                                          {1, VertexType::Float2, VertexUsage::TexCoord, 0}};
        declaration = device->CreateVertexDeclaration(elements, 2);
        // Corners at -1 and 1 are already clip space coordinates, which the vertex shader passes
        // through, so the quad covers the whole target at any size.
        const float p3[12] = {-1, 1, 0, 1, 1, 0, 1, -1, 0, -1, -1, 0};
        const float t2[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        positions = gltest::StaticVertices(*device, p3, sizeof(p3));
        uvs = gltest::StaticVertices(*device, t2, sizeof(t2));
        indices = gltest::QuadIndices(*device);
        texture = device->CreateTexture(64, 64, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed);
        LockedRect r;
        texture->Lock(0, r);
        // The pitch may exceed 64 * 4 bytes, so whole rows are filled, padding included; each
        // channel of each texel becomes 200.
        std::memset(r.bits, 200, static_cast<size_t>(r.pitch) * 64);
        texture->Unlock(0);
        effect->SetTexture(effect->GetParameterByName("Tex"), texture.get());
        return effect != nullptr;
    }

    // The members would be destroyed only after this body has run, so everything made by the
    // device is released here by hand, ahead of gl.Close().
    ~Rig()
    {
        effect.reset();
        target.reset();
        texture.reset();
        declaration.reset();
        positions.reset();
        uvs.reset();
        indices.reset();
        gl.Close();
    }

    void Bind()
    {
        device->SetVertexDeclaration(declaration.get());
        // Strides are the packed vertex sizes: three floats make 12 bytes, two make 8.
        device->SetStreamSource(0, positions.get(), 0, 12);
        device->SetStreamSource(1, uvs.get(), 0, 8);
        device->SetIndices(indices.get());
    }
};

// Small batches: one quad per draw, a parameter changed and committed each time.
void BM_DeviceSmallDraws(benchmark::State& state)
{
    Rig rig;
    if (!rig.Open(64, 64))
    {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    rig.target =
        rig.device->CreateTexture(64, 64, 1, kUsageRenderTarget, PixelFormat::A8R8G8B8, Pool::Default);
    rig.device->SetRenderTarget(0, rig.target->GetSurface(0));
    rig.Bind();
    EffectHandle tint = rig.effect->GetParameterByName("Tint");
    int passes = 0;
    // The effect and its pass are opened once, outside the timed loop, so the loop measures just
    // parameter changes, draws and the wait.
    rig.effect->Begin(passes);
    rig.effect->BeginPass(0);
    float f = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < 100; ++i)
        {
            rig.effect->SetVector(tint, {f, 1, 1, 1});
            rig.effect->CommitChanges();
            rig.device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 2);
            f += 0.001f;
        }
        // Waiting inside the timed region charges the GPU's work to the iteration; without it the
        // loop could time little more than queueing the calls.
        rig.device->WaitForGpu();
    }
    rig.effect->EndPass();
    rig.effect->End();
    // Counts draws, not iterations: 5 iterations report 500 items. The 100 must match the inner
    // loop.
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_DeviceSmallDraws)->Unit(benchmark::kMillisecond);

void BM_PlainGlSmallDraws(benchmark::State& state)
{
    auto loop = CreatePlainGlLoop(64, 64);
    if (loop == nullptr)
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state)
    {
        loop->SmallDraws(100);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_PlainGlSmallDraws)->Unit(benchmark::kMillisecond);

// One textured full-screen pass at 1280x960 into a target.
void BM_DeviceFullScreenPass(benchmark::State& state)
{
    Rig rig;
    if (!rig.Open(1280, 960))
    {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    rig.target =
        rig.device->CreateTexture(1280, 960, 1, kUsageRenderTarget, PixelFormat::A8R8G8B8, Pool::Default);
    rig.device->SetRenderTarget(0, rig.target->GetSurface(0));
    rig.Bind();
    for (auto _ : state)
    {
        int passes = 0;
        // Unlike the small draws, the effect is begun and ended in each iteration, so its set-up
        // cost is part of the measured pass.
        rig.effect->Begin(passes);
        rig.effect->BeginPass(0);
        rig.device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 2);
        rig.effect->EndPass();
        rig.effect->End();
        rig.device->WaitForGpu();
    }
}
BENCHMARK(BM_DeviceFullScreenPass)->Unit(benchmark::kMillisecond);

void BM_PlainGlFullScreenPass(benchmark::State& state)
{
    auto loop = CreatePlainGlLoop(1280, 960);
    if (loop == nullptr)
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state)
    {
        loop->FullScreenPass();
    }
}
BENCHMARK(BM_PlainGlFullScreenPass)->Unit(benchmark::kMillisecond);

} // namespace
