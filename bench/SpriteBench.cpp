// One frame of sprite quads through the frame walk (sort, runs, parameter
// provisioning, draw) beside a plain loop drawing the same quads with one
// program in the same run, on the GL device; and the walk's CPU cost per
// item on the null device as the group grows.
//
// Every item is one full-target quad of a 64 x 64 target sampling a 64 x 64
// texture with its own tint (the instance scope), as the plain loop draws
// them: one uniform change and one draw per quad, then a wait for the GPU.
#include "engine/renderer/GlRendererRig.h"
#include "engine/renderer/RenderPathTree.h"

#include "foundation/EZNode.h"
#include "platform/GraphicsBaseline.h"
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
#include "renderer/VTextureMgr.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int32_t kSide = 64;

const char* const kEffect = R"(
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

using pathtree::Add;
using pathtree::Id;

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

// One sprite: an instance of the shared quad answering its own tint.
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

// A renderer with a render path of one target, one draw pass and one group
// holding `count` sprites of one material.
struct Scene
{
    Scene(bool real, int count)
    {
        ok = rig.Open(kSide, kSide, real ? platform::BackendKind::Real : platform::BackendKind::Null);
        renderer = rig.renderer;
        if (!ok)
        {
            return;
        }
        effect = std::make_unique<VEffect>(Id("BenchSpriteEffect"), kEffect, std::strlen(kEffect), "bench");
        ok = effect->GetEffectObject() != nullptr;
        ClearRenderPathHooks();
        AddRenderPathHook(&EngineRenderPathHook);
        EZNode root;
        Add(root, "rendertarget",
            {{"Name", "BenchSpriteTarget"}, {"Format", "ARGB8"}, {"Width", "64"}, {"Height", "64"}});
        EZNode& target =
            Add(root, "settarget", {{"Name", "BenchSpriteToTarget"}, {"Target", "BenchSpriteTarget"}});
        EZNode& draw = Add(target, "draw", {{"Name", "BenchSpriteDraw"}});
        Add(draw, "group", {{"Name", "BenchSpriteGroup"}});
        LoadRenderPathFromNode(root);
        VImage sheet;
        sheet.Create(kSide, kSide, 3, 24);
        for (int y = 0; y < kSide; ++y)
        {
            for (int x = 0; x < kSide; ++x)
            {
                sheet.SetPixel(x, y, 0xFFC8C8C8u);
            }
        }
        VTextureMgr::GetInstance()->GetTextureFromImage(sheet, Id("BenchSpriteSheet"));
        material.defaultBinding = effect->FindTechnique(Id("Sprite"));
        BuildUnitQuad(&quad);
        quad.material = &material;
        VRenderGroup* group = renderer->FindRenderGroup(Id("BenchSpriteGroup"));
        sprites.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            sprites.push_back(std::make_unique<Sprite>(&quad, 0.001f * static_cast<float>(i % 1000)));
        }
        // Added in a shuffled order, so the first frame's sort has work to do;
        // straight into the list, since Add's duplicate check is quadratic here.
        for (int i = 0; i < count; ++i)
        {
            group->renderables.Add(
                sprites[static_cast<size_t>((static_cast<int64_t>(i) * 7919) % count)].get());
        }
    }

    ~Scene()
    {
        if (VRenderGroup* group =
                renderer != nullptr ? renderer->FindRenderGroup(Id("BenchSpriteGroup")) : nullptr)
        {
            group->renderables.RemoveAll();
        }
        sprites.clear();
        quad.ReleaseGeometry();
        if (VTextureMgr* textures = VTextureMgr::GetExisting())
        {
            textures->ReleaseTexture(Id("BenchSpriteSheet"));
        }
        effect.reset();
        rig.Close();
    }

    void Frame() { rig.WalkFrame(); }

    gltest::GlRendererRig rig;
    VRenderer* renderer = nullptr;
    std::unique_ptr<VEffect> effect;
    SheetMaterial material;
    VRenderableInterface quad;
    std::vector<std::unique_ptr<Sprite>> sprites;
    bool ok = false;
};

void BM_SpriteFrameWalkGl(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Scene scene(true, count);
    if (!scene.ok)
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    scene.Frame();
    for (auto _ : state)
    {
        scene.Frame();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SpriteFrameWalkGl)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The plain peer: the same quads, one program, a uniform and a draw each.
void BM_SpritePlainGl(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    auto loop = platform::CreatePlainGlLoop(kSide, kSide);
    if (loop == nullptr)
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    loop->SmallDraws(count);
    for (auto _ : state)
    {
        loop->SmallDraws(count);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SpritePlainGl)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The walk's own cost: the null device records its calls and draws nothing.
void BM_SpriteFrameWalkNull(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Scene scene(false, count);
    if (!scene.ok)
    {
        state.SkipWithError("no null device");
        return;
    }
    auto* device = static_cast<platform::NullGraphicsDevice*>(scene.renderer->GetDevice());
    scene.Frame();
    for (auto _ : state)
    {
        scene.Frame();
        // The null device keeps a line per call; one frame's worth at a time.
        device->ClearCalls();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SpriteFrameWalkNull)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace
