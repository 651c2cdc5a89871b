// The renderer's costs beside plain peers in the same run: binding
// vertex-buffer sets through the cache, refilling a dynamic buffer per
// quad, uploading a texture (MB/s, beside plain OpenGL), and reading a
// 100k-triangle M3D mesh with its tangent pass.
#include "engine/renderer/GlRendererRig.h"

#include "platform/Backend.h"
#include "platform/GraphicsBaseline.h"
#include "platform/GraphicsDevice.h"
#include "renderer/MeshBuilders.h"
#include "renderer/VRenderer.h"
#include "renderer/VTexture.h"
#include "renderer/VTextureMgr.h"
#include "renderer/VVertexBufferSet.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// A renderer on the null or the real backend, torn down with the benchmark.
struct Rig
{
    // The renderer pointer is copied whether or not Open succeeds, so a benchmark that asks for
    // the real backend reads ok before it touches renderer.
    explicit Rig(bool real, int size = 64)
    {
        ok = gl.Open(size, size, real ? platform::BackendKind::Real : platform::BackendKind::Null);
        renderer = gl.renderer;
    }
    ~Rig() { gl.Close(); }
    gltest::GlRendererRig gl;
    VRenderer* renderer = nullptr;
    bool ok = false;
};

constexpr int kQuads = 1000;

// Both sets are made from the same two arrays, 4,000 vertices each. The arrays are static, so the
// pointers in the elements stay valid for the rest of the process.
void MakeSets(VVertexBufferSet& a, VVertexBufferSet& b, bool dynamic)
{
    static std::vector<float> positions(kQuads * 4 * 3, 0.5f);
    static std::vector<float> uvs(kQuads * 4 * 2, 0.25f);
    // The numbers are strides in bytes: 3 floats of position make 12, and 2 floats of uv make 8.
    // They have to match the array sizes above.
    VVertexElement elements[2] = {{positions.data(), 12, kUsagePosition, dynamic},
                                  {uvs.data(), 8, kUsageTexCoord0, dynamic}};
    a.Create(elements, 2, kQuads * 4);
    b.Create(elements, 2, kQuads * 4);
}

// Binding the set already bound: the cache sends nothing.
void BM_BindSameSet(benchmark::State& state)
{
    Rig rig(false);
    VVertexBufferSet a, b;
    MakeSets(a, b, false);
    for (auto _ : state)
    {
        rig.renderer->SetVertexBufferSet(&a);
    }
    // The sets are released while the rig is still open. Rig's destructor closes the device only
    // when the function ends.
    a.Release();
    b.Release();
}
BENCHMARK(BM_BindSameSet);

// Alternating two sets: every bind reaches the device.
void BM_BindAlternatingSets(benchmark::State& state)
{
    Rig rig(false);
    VVertexBufferSet a, b;
    MakeSets(a, b, false);
    // The first bind takes b, the next a, and so on, so no bind in the loop repeats the one before
    // it.
    bool flip = false;
    for (auto _ : state)
    {
        rig.renderer->SetVertexBufferSet(flip ? &a : &b);
        flip = !flip;
    }
    a.Release();
    b.Release();
}
BENCHMARK(BM_BindAlternatingSets);

// The plain peer: the same device calls without the cache.
void BM_PlainDeviceBind(benchmark::State& state)
{
    Rig rig(false);
    VVertexBufferSet a, b;
    MakeSets(a, b, false);
    platform::GraphicsDevice* device = rig.renderer->GetDevice();
    for (auto _ : state)
    {
        device->SetVertexDeclaration(a.declaration);
        // Slots below streamCount get the set's buffer and stride. The rest of the 16 are cleared
        // with null and stride 0, so each iteration makes 17 device calls.
        for (int i = 0; i < 16; ++i)
        {
            device->SetStreamSource(i, i < a.streamCount ? a.streams[i] : nullptr, 0,
                                    i < a.streamCount ? static_cast<int>(a.strides[i]) : 0);
        }
    }
    a.Release();
    b.Release();
}
BENCHMARK(BM_PlainDeviceBind);

// A dynamic stream rewritten every frame, on the GL device; items are quads.
void BM_DynamicRefillPerQuad(benchmark::State& state)
{
    Rig rig(true);
    // Without a context the benchmark is reported as skipped. The return comes before the sets are
    // created, so nothing needs releasing here.
    if (!rig.ok)
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    VVertexBufferSet a, b;
    MakeSets(a, b, true);
    // This is 12,000 floats or 48,000 bytes, the size of the positions array. The uv data is not
    // rewritten in the loop.
    std::vector<float> frame(kQuads * 4 * 3, 0.75f);
    for (auto _ : state)
    {
        uint8_t* out = nullptr;
        // A failed lock skips both the copy and the unlock, but the bind and the wait still run
        // and the iteration still counts.
        if (a.streams[0]->Lock(0, 0, out, true))
        {
            std::memcpy(out, frame.data(), frame.size() * sizeof(float));
            a.streams[0]->Unlock();
        }
        // The loop binds the same set each time. Without forgetting the bindings, the cache would
        // find it already bound and the bind would cost nothing after the first iteration.
        rig.renderer->ForgetBindings();
        rig.renderer->SetVertexBufferSet(&a);
        // The wait is inside the timed loop so that the measured time includes the device
        // finishing its work, not just the queueing of it.
        rig.renderer->GetDevice()->WaitForGpu();
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
    a.Release();
    b.Release();
}
BENCHMARK(BM_DynamicRefillPerQuad)->Unit(benchmark::kMicrosecond);

// The plain peer: the same bytes copied into memory.
void BM_PlainRefillPerQuad(benchmark::State& state)
{
    std::vector<float> frame(kQuads * 4 * 3, 0.75f);
    std::vector<float> target(frame.size());
    for (auto _ : state)
    {
        std::memcpy(target.data(), frame.data(), frame.size() * sizeof(float));
        // Nothing reads target, so without this the compiler could drop the copy altogether.
        benchmark::DoNotOptimize(target.data());
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_PlainRefillPerQuad)->Unit(benchmark::kMicrosecond);

// Both upload benchmarks use this side, so each iteration moves 512 * 512 * 4 = 1,048,576 bytes of
// pixels and their rates compare directly.
constexpr int kSide = 512;

// Builds a DDS file in memory: the 4-byte magic and a 124-byte header make 128 bytes, and the
// pixels follow. Header fields that are not put here stay zero.
std::vector<uint8_t> DdsRgb32(int side)
{
    std::vector<uint8_t> b(128, 0);
    const auto put = [&](size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
    std::memcpy(b.data(), "DDS ", 4);
    put(4, 124);
    put(8, 0x1007);
    put(12, static_cast<uint32_t>(side));
    put(16, static_cast<uint32_t>(side));
    put(76, 32);
    put(80, 0x41);
    put(88, 32);
    // The resize keeps the header and fills just the added bytes. Widening side first makes the
    // product a size_t; for 512 the file is 1,048,704 bytes.
    b.resize(128 + static_cast<size_t>(side) * side * 4, 0x5A);
    return b;
}

void BM_TextureUploadThroughTheRenderer(benchmark::State& state)
{
    Rig rig(true);
    if (!rig.ok)
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const std::vector<uint8_t> dds = DdsRgb32(kSide);
    for (auto _ : state)
    {
        // The texture lives for one iteration, so its construction and destruction are timed along
        // with the load.
        VTexture texture;
        VTextureMgr::LoadDds(texture, dds.data(), dds.size(), "bench.dds");
        rig.renderer->GetDevice()->WaitForGpu();
    }
    // Pixel bytes alone are counted, without the 128-byte header, to match the count of the plain
    // OpenGL peer.
    state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}
BENCHMARK(BM_TextureUploadThroughTheRenderer)->Unit(benchmark::kMillisecond);

void BM_TextureUploadPlainGl(benchmark::State& state)
{
    // The 64 x 64 here sizes the loop's own window and has no bearing on the 512 x 512 texture
    // uploaded below.
    auto loop = platform::CreatePlainGlLoop(64, 64);
    if (loop == nullptr)
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const std::vector<uint8_t> pixels(static_cast<size_t>(kSide) * kSide * 4, 0x5A);
    for (auto _ : state)
    {
        loop->UploadTexture(pixels.data(), kSide, kSide);
    }
    state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}
BENCHMARK(BM_TextureUploadPlainGl)->Unit(benchmark::kMillisecond);

// A grid mesh of about 100k triangles with position, normal, uv and the tangent flag.
std::vector<uint8_t> GridM3D()
{
    // This gives 100,352 triangles and 225 * 225 = 50,625 vertices. The vertex count must stay
    // within 65,536, because the indices are written as two bytes each.
    const int n = 224; // 224 x 224 cells, 2 triangles each
    const int verts = (n + 1) * (n + 1);
    std::vector<uint8_t> b;
    const auto u8 = [&](uint32_t v) { b.push_back(static_cast<uint8_t>(v)); };
    // Writes the low byte first whatever the host's byte order. The index count 301,056 is
    // 0x00049800 and comes out as 00 98 04 00.
    const auto u32 = [&](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
        {
            u8(v >> (8 * i));
        }
    };
    const auto f = [&](float v)
    {
        uint32_t u;
        // Copying the bits keeps the float's exact representation, so 1.0f goes out as 0x3F800000;
        // a cast to uint32_t would write the integer 1.
        std::memcpy(&u, &v, 4);
        u32(u);
    };
    b.insert(b.end(), {'.', 'm', '3', 'd', 2, 1, 0, 0});
    u32(3);
    u32(static_cast<uint32_t>(verts));
    u32(static_cast<uint32_t>(n * n * 6));
    u8(1);
    u32(2);
    for (int y = 0; y < n; ++y)
    {
        for (int x = 0; x < n; ++x)
        {
            // i is the cell's first corner, and a row holds n + 1 = 225 vertices. Cell (0, 0)
            // gives triangles 0, 1, 225 and 1, 226, 225, which share the edge from 1 to 225.
            const uint32_t i = static_cast<uint32_t>(y * (n + 1) + x);
            for (uint32_t v : {i, i + 1, i + n + 1, i + 1, i + n + 2, i + n + 1})
            {
                u8(v & 0xFF);
                // The largest index, 50,624 or 0xC5C0, is written as C0 C5.
                u8(v >> 8);
            }
        }
    }
    u32(kUsagePosition);
    u32(12);
    for (int i = 0; i < verts; ++i)
    {
        // The remainder is the column and the quotient the row, so vertex 226 lies at (1, 1). The
        // order has to agree with the index formula above.
        f(static_cast<float>(i % (n + 1)));
        f(static_cast<float>(i / (n + 1)));
        f(std::sin(static_cast<float>(i) * 0.01f));
    }
    u32(kUsageNormal);
    u32(12);
    for (int i = 0; i < verts; ++i)
    {
        f(0);
        f(0.1f);
        f(1);
    }
    u32(kUsageTexCoord0);
    u32(8);
    for (int i = 0; i < verts; ++i)
    {
        // Dividing by n, not n + 1, makes the last column and row land exactly on 1, so the uvs
        // span 0 to 1 inclusive.
        f(static_cast<float>(i % (n + 1)) / n);
        f(static_cast<float>(i / (n + 1)) / n);
    }
    return b;
}

void BM_LoadM3D100kTriangles(benchmark::State& state)
{
    // The file is built once before timing. The mesh and the error string are new in each
    // iteration, so their allocation and release count as part of the load.
    const std::vector<uint8_t> file = GridM3D();
    for (auto _ : state)
    {
        M3DMesh mesh;
        std::string error;
        benchmark::DoNotOptimize(ParseM3D(file.data(), file.size(), mesh, error));
    }
    // The 224 repeats n from GridM3D and must change with it, here and in the copy benchmark, or
    // the rates will be wrong.
    state.SetItemsProcessed(state.iterations() * 224 * 224 * 2);
}
BENCHMARK(BM_LoadM3D100kTriangles)->Unit(benchmark::kMillisecond);

// The plain peer: copying the file's bytes once.
void BM_CopyM3DBytes(benchmark::State& state)
{
    const std::vector<uint8_t> file = GridM3D();
    for (auto _ : state)
    {
        // A new vector each time means the peer also pays for an allocation and a release, not
        // just the copy.
        std::vector<uint8_t> copy(file);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * 224 * 224 * 2);
}
BENCHMARK(BM_CopyM3DBytes)->Unit(benchmark::kMillisecond);
} // namespace
