// Sprite quads through the frame walk on the GL device beside a plain GL
// program written here, in the same run:
//
// - Batched: 1,000 and 10,000 quads of 8, 16 and 64 pixels queued into sprite
//   batches (256 quads a batch, one material) and drawn by the frame walk into
//   a 640 x 480 target; the peer fills one vertex buffer with the same quads,
//   uploads it once and draws it with one call (one texture).
// - One draw each: full-target quads of a 64 x 64 target, each an instance
//   with its own tint, so every draw changes a constant; the peer draws the
//   same quads with one uniform and one draw each.
// - The walk's CPU cost per item on the null device as the group grows.
//
// The peer owns its SDL window, context, program, buffers and target and
// shares nothing with the engine's device; it samples as the engine's effect
// of the same scene does. Every frame ends with a wait for the GPU on both
// sides. The engine's GL backend changes the allocator's settings for the
// whole process, so the peer is only independent in a process of its own:
// tools/bench-pairs runs the two sides as separate processes, in turn, and
// prints each case's ratio with its spread:
//   tools/bench-pairs build/release/bench/bench_sprite BM_SpriteBatchWalkGl BM_SpriteBatchPlainGl
// Within one process (both sides interleaved):
//   bench_sprite --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include "engine/renderer/GlRendererRig.h"
#include "engine/renderer/RenderPathTree.h"

#include "foundation/EZNode.h"
#include "platform/GraphicsDevice.h"
#include "platform/null/NullGraphicsDevice.h"
#include "renderer/MeshBuilders.h"
#include "renderer/RenderPath.h"
#include "renderer/VEffect.h"
#include "renderer/VEffectParam.h"
#include "renderer/VImage.h"
#include "renderer/VMaterialInterface.h"
#include "renderer/VMeshRenderable.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderer.h"
#include "renderer/VSpriteBatch.h"
#include "renderer/VTextureMgr.h"

#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kSide = 64;     // the one-draw-each target and the sheet
constexpr int32_t kWidth = 640;   // the batched target
constexpr int32_t kHeight = 480;
constexpr int32_t kSheetSide = 64;

using pathtree::Add;
using pathtree::Id;

// Where quad i of a frame goes and how it is tinted: the same on both sides.
struct QuadPlace
{
    float x;
    float y;
    uint32_t colour;
};

QuadPlace PlaceQuad(int i, int px)
{
    const int spanX = kWidth - px;
    const int spanY = kHeight - px;
    return {static_cast<float>((i * 37) % spanX), static_cast<float>((i * 53) % spanY),
            0xFF000000u | (static_cast<uint32_t>(i * 2654435761u) & 0x00FFFFFFu)};
}

// ---------------------------------------------------------------------------
// The plain peer.

const char* const kPlainBatchVertex = R"(#version 330 core
in vec2 inPosition;
in vec2 inTexCoord;
in vec4 inColor;
out vec2 uv;
out vec4 tint;
void main()
{
    gl_Position = vec4(inPosition.x * (2.0 / 640.0) - 1.0, 1.0 - inPosition.y * (2.0 / 480.0), 0.0, 1.0);
    uv = inTexCoord;
    tint = inColor;
}
)";
const char* const kPlainBatchFragment = R"(#version 330 core
uniform sampler2D sheet;
in vec2 uv;
in vec4 tint;
out vec4 outColor;
void main() { outColor = texture(sheet, uv) * tint; }
)";
const char* const kPlainQuadVertex = R"(#version 330 core
in vec2 inPosition;
in vec2 inTexCoord;
out vec2 uv;
void main() { gl_Position = vec4(inPosition, 0.0, 1.0); uv = inTexCoord; }
)";
const char* const kPlainQuadFragment = R"(#version 330 core
uniform sampler2D sheet;
uniform vec4 tint;
in vec2 uv;
out vec4 outColor;
void main() { outColor = texture(sheet, uv) * tint; }
)";

struct PlainVertex
{
    float x, y, u, v;
    uint32_t colour; // bytes R, G, B, A
};

class PlainSprites
{
public:
    bool Open(int width, int height, int maxQuads, bool linear)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            return false;
        }
        mVideo = true;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        mWindow = SDL_CreateWindow("plain sprites", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (mWindow == nullptr)
        {
            return false;
        }
        mContext = SDL_GL_CreateContext(mWindow);
        if (mContext == nullptr || SDL_GL_MakeCurrent(mWindow, mContext) != 0)
        {
            return false;
        }
        mBatchProgram = Link(kPlainBatchVertex, kPlainBatchFragment);
        mQuadProgram = Link(kPlainQuadVertex, kPlainQuadFragment);
        if (mBatchProgram == 0 || mQuadProgram == 0)
        {
            return false;
        }
        glUseProgram(mQuadProgram);
        glUniform1i(glGetUniformLocation(mQuadProgram, "sheet"), 0);
        mTint = glGetUniformLocation(mQuadProgram, "tint");
        glUseProgram(mBatchProgram);
        glUniform1i(glGetUniformLocation(mBatchProgram, "sheet"), 0);

        glGenVertexArrays(2, mVaos);
        glGenBuffers(4, mBuffers);
        // The batch: a stream of quads and indices for the most of them.
        glBindVertexArray(mVaos[0]);
        glBindBuffer(GL_ARRAY_BUFFER, mBuffers[0]);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(PlainVertex), nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(PlainVertex),
                              reinterpret_cast<const void*>(8));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(PlainVertex),
                              reinterpret_cast<const void*>(16));
        for (GLuint a = 0; a < 3; ++a)
        {
            glEnableVertexAttribArray(a);
        }
        std::vector<uint32_t> indices(static_cast<size_t>(maxQuads) * 6);
        for (int q = 0; q < maxQuads; ++q)
        {
            const auto a = static_cast<uint32_t>(q * 4);
            const uint32_t quad[6] = {a, a + 2, a + 1, a + 1, a + 2, a + 3};
            std::memcpy(&indices[static_cast<size_t>(q) * 6], quad, sizeof(quad));
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mBuffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
                     GL_STATIC_DRAW);
        mVertices.resize(static_cast<size_t>(maxQuads) * 4);
        // The single quad over the whole target.
        glBindVertexArray(mVaos[1]);
        const float quad[16] = {-1, 1, 0, 0, 1, 1, 1, 0, -1, -1, 0, 1, 1, -1, 1, 1};
        const uint16_t quadIndices[6] = {0, 2, 1, 1, 2, 3};
        glBindBuffer(GL_ARRAY_BUFFER, mBuffers[2]);
        glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mBuffers[3]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(quadIndices), quadIndices, GL_STATIC_DRAW);

        glGenTextures(2, mTextures);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, mTextures[1]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &mFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mTextures[1], 0);
        const std::vector<uint8_t> pixels(static_cast<size_t>(kSheetSide) * kSheetSide * 4, 200);
        glBindTexture(GL_TEXTURE_2D, mTextures[0]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSheetSide, kSheetSide, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     pixels.data());
        const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glClearColor(0, 0, 0, 1);
        return glGetError() == GL_NO_ERROR;
    }

    ~PlainSprites()
    {
        if (mContext != nullptr)
        {
            SDL_GL_MakeCurrent(mWindow, mContext);
            glDeleteFramebuffers(1, &mFbo);
            glDeleteTextures(2, mTextures);
            glDeleteBuffers(4, mBuffers);
            glDeleteVertexArrays(2, mVaos);
            glDeleteProgram(mBatchProgram);
            glDeleteProgram(mQuadProgram);
            SDL_GL_MakeCurrent(mWindow, nullptr);
            SDL_GL_DeleteContext(mContext);
        }
        if (mWindow != nullptr)
        {
            SDL_DestroyWindow(mWindow);
        }
        if (mVideo)
        {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    // One frame: the quads written, uploaded once and drawn with one call.
    void BatchedFrame(int count, int px)
    {
        const auto size = static_cast<float>(px);
        for (int i = 0; i < count; ++i)
        {
            const QuadPlace p = PlaceQuad(i, px);
            const uint32_t rgba = (p.colour >> 16 & 0xFF) | (p.colour & 0xFF00) | (p.colour & 0xFF) << 16 |
                                  (p.colour & 0xFF000000u);
            PlainVertex* v = &mVertices[static_cast<size_t>(i) * 4];
            v[0] = {p.x, p.y, 0, 0, rgba};
            v[1] = {p.x + size, p.y, 1, 0, rgba};
            v[2] = {p.x, p.y + size, 0, 1, rgba};
            v[3] = {p.x + size, p.y + size, 1, 1, rgba};
        }
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(mBatchProgram);
        glBindVertexArray(mVaos[0]);
        glBindBuffer(GL_ARRAY_BUFFER, mBuffers[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(PlainVertex)) * count * 4, mVertices.data(),
                     GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_INT, nullptr);
        Wait();
    }

    // One frame of full-target quads, a uniform and a draw each.
    void SingleDraws(int count)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(mQuadProgram);
        glBindVertexArray(mVaos[1]);
        for (int i = 0; i < count; ++i)
        {
            glUniform4f(mTint, 0.001f * static_cast<float>(i % 1000), 1, 1, 1);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        Wait();
    }

private:
    static GLuint Link(const char* vertex, const char* fragment)
    {
        GLuint program = glCreateProgram();
        GLuint vs = glCreateShader(GL_VERTEX_SHADER);
        GLuint fs = glCreateShader(GL_FRAGMENT_SHADER);
        glShaderSource(vs, 1, &vertex, nullptr);
        glShaderSource(fs, 1, &fragment, nullptr);
        glCompileShader(vs);
        glCompileShader(fs);
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glBindAttribLocation(program, 0, "inPosition");
        glBindAttribLocation(program, 1, "inTexCoord");
        glBindAttribLocation(program, 2, "inColor");
        glLinkProgram(program);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok == 0)
        {
            glDeleteProgram(program);
            return 0;
        }
        return program;
    }

    static void Wait()
    {
        GLsync sync = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        while (glClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, 100000000) == GL_TIMEOUT_EXPIRED)
        {
        }
        glDeleteSync(sync);
    }

    bool mVideo = false;
    SDL_Window* mWindow = nullptr;
    SDL_GLContext mContext = nullptr;
    GLuint mBatchProgram = 0;
    GLuint mQuadProgram = 0;
    GLint mTint = -1;
    GLuint mVaos[2] = {};
    GLuint mBuffers[4] = {};
    GLuint mTextures[2] = {};
    GLuint mFbo = 0;
    std::vector<PlainVertex> mVertices;
};

// ---------------------------------------------------------------------------
// The engine's side.

// The batch's pixel positions (y up, half a pixel off) back to clip space.
const char* const kBatchEffect = R"(
texture Sheet;
technique Sprite
{
    pass P
    {
        CullMode = None;
        ZEnable = false;
        sampler S(Sheet) { MinFilter = Point; MagFilter = Point; }
        vertex """
in vec4 inPosition;
in vec2 inTexCoord0;
in vec4 inColor;
out vec2 uv;
out vec4 tint;
void main()
{
    gl_Position = vec4((inPosition.x + 0.5) * (2.0 / 640.0) - 1.0, 1.0 + (inPosition.y - 0.5) * (2.0 / 480.0), 0.0, 1.0);
    uv = inTexCoord0;
    tint = inColor;
}
"""
        fragment """
in vec2 uv;
in vec4 tint;
out vec4 outColor;
void main() { outColor = texture(S, uv) * tint; }
"""
    }
}
)";

const char* const kInstanceEffect = R"(
float4 Tint < string Scope = "RendInst"; >;
texture Sheet;
technique Sprite
{
    pass P
    {
        CullMode = None;
        ZEnable = false;
        sampler S(Sheet) { MinFilter = Linear; MagFilter = Linear; }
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

class SheetMaterial : public VMaterialInterface
{
public:
    bool Provide(VEffectParam* param, HashedString, VParamProvider*) override
    {
        if (param->name == Id("Sheet"))
        {
            param->SetTexture(Id("BenchSpriteSheet"));
            return true;
        }
        return false;
    }
};

// One sprite of the one-draw-each scene: an instance of the shared quad
// answering its own tint.
class Sprite : public VMeshInstance
{
public:
    Sprite(VRenderableInterface* shared, float f) : VMeshInstance(shared), tint{f, 1.0f, 1.0f, 1.0f} {}
    bool Provide(VEffectParam* param, HashedString, VParamProvider*) override
    {
        param->SetVector(tint);
        return true;
    }
    platform::Vector4 tint;
};

// A renderer with a render path of one target (cleared, then one draw pass
// of one group) and the bench's sheet.
struct EngineScene
{
    EngineScene(platform::BackendKind kind, int32_t width, int32_t height, const char* effectText)
    {
        ok = rig.Open(width, height, kind);
        renderer = rig.renderer;
        if (!ok)
        {
            return;
        }
        effect = std::make_unique<VEffect>(Id("BenchSpriteEffect"), effectText, std::strlen(effectText), "bench");
        ok = effect->GetEffectObject() != nullptr;
        ClearRenderPathHooks();
        AddRenderPathHook(&EngineRenderPathHook);
        EZNode root;
        Add(root, "rendertarget",
            {{"Name", "BenchSpriteTarget"},
             {"Format", "ARGB8"},
             {"Width", std::to_string(width).c_str()},
             {"Height", std::to_string(height).c_str()}});
        EZNode& target =
            Add(root, "settarget", {{"Name", "BenchSpriteToTarget"}, {"Target", "BenchSpriteTarget"}});
        Add(target, "clear", {{"Name", "BenchSpriteClear"}, {"Color", "#000000"}});
        EZNode& draw = Add(target, "draw", {{"Name", "BenchSpriteDraw"}});
        Add(draw, "group", {{"Name", "BenchSpriteGroup"}});
        LoadRenderPathFromNode(root);
        VImage sheet;
        sheet.Create(kSheetSide, kSheetSide, 3, 24);
        for (int y = 0; y < kSheetSide; ++y)
        {
            for (int x = 0; x < kSheetSide; ++x)
            {
                sheet.SetPixel(x, y, 0xFFC8C8C8u);
            }
        }
        VTextureMgr::GetInstance()->GetTextureFromImage(sheet, Id("BenchSpriteSheet"));
        material.defaultBinding = effect->FindTechnique(Id("Sprite"));
        group = renderer->FindRenderGroup(Id("BenchSpriteGroup"));
        ok = ok && group != nullptr;
    }

    ~EngineScene()
    {
        if (group != nullptr)
        {
            group->renderables.RemoveAll();
        }
        batches.clear();
        sprites.clear();
        quad.ReleaseGeometry();
        if (VTextureMgr* textures = VTextureMgr::GetExisting())
        {
            textures->ReleaseTexture(Id("BenchSpriteSheet"));
        }
        effect.reset();
        rig.Close();
    }

    // Batches enough for `count` quads, each holding the whole sheet as its cell.
    void MakeBatches(int count)
    {
        for (int i = 0; i < count; i += VSpriteBatch::kMaxQuads)
        {
            auto batch = std::make_unique<VSpriteBatch>();
            batch->material = &material;
            batch->AddRect({0, 0, 1, 1, 1, 1, 0, 0}, Id("cell"));
            group->renderables.Add(batch.get());
            batches.push_back(std::move(batch));
        }
    }

    // One frame of the batched scene: the quads queued, then the walk.
    void BatchedFrame(int count, int px)
    {
        const HashedString cell = Id("cell");
        const auto size = static_cast<float>(px);
        for (int i = 0; i < count; ++i)
        {
            const QuadPlace p = PlaceQuad(i, px);
            float pen = p.x;
            batches[static_cast<size_t>(i / VSpriteBatch::kMaxQuads)]->QueueRect(
                cell, size, pen, -p.y, 1, 1, p.colour, p.colour, 0, 0, 0, 0);
        }
        rig.WalkFrame();
    }

    // Instances of one shared full-target quad, added in a shuffled order so
    // the first frame's sort has work to do; straight into the list, since
    // Add's duplicate check is quadratic here.
    void MakeSprites(int count)
    {
        BuildUnitQuad(&quad);
        quad.material = &material;
        sprites.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            sprites.push_back(std::make_unique<Sprite>(&quad, 0.001f * static_cast<float>(i % 1000)));
        }
        for (int i = 0; i < count; ++i)
        {
            group->renderables.Add(sprites[static_cast<size_t>((static_cast<int64_t>(i) * 7919) % count)].get());
        }
    }

    gltest::GlRendererRig rig;
    VRenderer* renderer = nullptr;
    VRenderGroup* group = nullptr;
    std::unique_ptr<VEffect> effect;
    SheetMaterial material;
    VRenderableInterface quad;
    std::vector<std::unique_ptr<VSpriteBatch>> batches;
    std::vector<std::unique_ptr<Sprite>> sprites;
    bool ok = false;
};

void BatchedArgs(benchmark::internal::Benchmark* b)
{
    for (int count : {1000, 10000})
    {
        for (int px : {8, 16, 64})
        {
            b->Args({count, px});
        }
    }
    b->ArgNames({"quads", "px"})->Unit(benchmark::kMillisecond);
}

void BM_SpriteBatchWalkGl(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int px = static_cast<int>(state.range(1));
    EngineScene scene(platform::BackendKind::Real, kWidth, kHeight, kBatchEffect);
    if (!scene.ok)
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    scene.MakeBatches(count);
    scene.BatchedFrame(count, px);
    for (auto _ : state)
    {
        scene.BatchedFrame(count, px);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SpriteBatchWalkGl)->Apply(BatchedArgs);

void BM_SpriteBatchPlainGl(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int px = static_cast<int>(state.range(1));
    PlainSprites plain;
    if (!plain.Open(kWidth, kHeight, count, false))
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    plain.BatchedFrame(count, px);
    for (auto _ : state)
    {
        plain.BatchedFrame(count, px);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SpriteBatchPlainGl)->Apply(BatchedArgs);

void BM_SpriteFrameWalkGl(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    EngineScene scene(platform::BackendKind::Real, kSide, kSide, kInstanceEffect);
    if (!scene.ok)
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    scene.MakeSprites(count);
    scene.rig.WalkFrame();
    for (auto _ : state)
    {
        scene.rig.WalkFrame();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SpriteFrameWalkGl)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SpriteSingleDrawsPlainGl(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    PlainSprites plain;
    if (!plain.Open(kSide, kSide, 1, true))
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    plain.SingleDraws(count);
    for (auto _ : state)
    {
        plain.SingleDraws(count);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SpriteSingleDrawsPlainGl)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The walk's own cost: the null device records its calls and draws nothing.
void BM_SpriteFrameWalkNull(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    EngineScene scene(platform::BackendKind::Null, kSide, kSide, kInstanceEffect);
    if (!scene.ok)
    {
        state.SkipWithError("no null device");
        return;
    }
    scene.MakeSprites(count);
    auto* device = static_cast<platform::NullGraphicsDevice*>(scene.renderer->GetDevice());
    scene.rig.WalkFrame();
    for (auto _ : state)
    {
        scene.rig.WalkFrame();
        // The null device keeps a line per call; one frame's worth at a time.
        device->ClearCalls();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SpriteFrameWalkNull)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace
