// 2000 sprite components drawn per frame through the frame walk on the GL
// device, beside the same quads drawn by plain instances answering fixed
// values (the difference is the sprite's share: its providers, its texture
// entry and its matrices); and, on no device, the sprite's "wvpMat" with its
// sibling components looked up once beside a peer that looks them up on
// every call.
#include "engine/physics/SpriteEffect.h"
#include "engine/renderer/GlRendererRig.h"

#include "entities/VCameraComponent.h"
#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "foundation/VCoreApp.h"
#include "physics/VFacingComponent.h"
#include "physics/VSpatialComponent.h"
#include "physics/VSpriteComponent.h"
#include "platform/Backend.h"
#include "platform/GraphicsDevice.h"
#include "renderer/EffectMatrix.h"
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
#include "shell/VBaseGame.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Used as both the width and the height given to the rig.
constexpr int32_t kSide = 64;
// Also the item count per iteration: changing it changes the load and the reported rate together.
constexpr int kSprites = 2000;

using spritetest::kSpriteEffect;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

VMatrix Quarter()
{
    VMatrix m;
    return VMatrix::Scaling(m, VVec3(0.25f, 0.25f, 1.0f));
}

// Answers with the one shared material and quad whatever name is asked for. Both pointers are
// borrowed from Scene, which sets them before storing the game, and they are null until then.
class BenchGame : public VBaseGame
{
public:
    VMaterialInterface* FindSpriteMaterial(HashedString) override { return material; }
    VParamProvider* FindSpriteTemplate(HashedString) override { return quad; }
    // The same text names the group node in the render path and the render group that Scene fills;
    // all three must agree or the sprites are not drawn.
    HashedString GetSpriteGroupName() const override { return Id("BenchSpriteGroup"); }
    VMaterialInterface* material = nullptr;
    VRenderableInterface* quad = nullptr;
};

// The plain peer's item: fixed answers, the same parameters.
class PlainSprite : public VMeshInstance
{
public:
    explicit PlainSprite(VRenderableInterface* shared) : VMeshInstance(shared) {}
    // Picks the answer by parameter name alone, ignoring the other two arguments. A name that
    // matches no branch gets the fixed vector, and the result is true in every case.
    bool Provide(VEffectParam* param, HashedString, VParamProvider*) override
    {
        if (param->name == Id("DiffuseMap"))
        {
            param->SetTexture(Id("BenchSpriteComponentSheet"));
        }
        else if (param->name == Id("wvpMat") || param->name == Id("uvMat"))
        {
            // Only one arm of the choice runs: "wvpMat" takes the quarter scale, while "uvMat"
            // fills the member matrix with the identity and passes that on.
            SetEffectMatrix(param, param->name == Id("wvpMat") ? Quarter() : VMatrix::Identity(matrix));
        }
        else if (param->name == Id("bMirror"))
        {
            param->SetFloat(0.0f);
        }
        else
        {
            param->SetVector(platform::Vector4{1, 0, 0, 1});
        }
        return true;
    }
    VMatrix matrix;
};

// Functions for the sprite's animation hooks. Find does a real component lookup, with the facing
// component in the animation's place, while Frame and Uv ignore what it found and return
// constants, so next to no animation work enters the figures.
struct AnimStandIn
{
    static VComponent* Find(VEntity* e) { return e->GetComponent<VFacingComponent>(); }
    static VMatrix Frame(VComponent*) { return Quarter(); }
    static VMatrix Uv(VComponent*)
    {
        VMatrix m;
        return VMatrix::Identity(m);
    }
};

// Builds a complete drawable scene in its constructor and undoes it in its destructor. The
// benchmark library may call a benchmark function several times while it settles the iteration
// count, so process-wide state set here has to be put back each time.
struct Scene
{
    // `real` picks the GL or the null backend; `components` picks sprite components or plain
    // items. Check `ok` before calling Frame.
    Scene(bool real, bool components)
    {
        ok = rig.Open(kSide, kSide, real ? platform::BackendKind::Real : platform::BackendKind::Null);
        renderer = rig.renderer;
        if (!ok)
        {
            return;
        }
        effect = std::make_unique<VEffect>(Id("BenchSpriteComponentEffect"), kSpriteEffect, std::strlen(kSpriteEffect),
                                           "bench");
        // From here `ok` also requires that the effect yielded an effect object.
        ok = effect->GetEffectObject() != nullptr;
        // Cleared first, so that building a second scene in the same process does not add the
        // engine's hook twice.
        ClearRenderPathHooks();
        AddRenderPathHook(&EngineRenderPathHook);
        // The tree is root, settarget, draw, group: one draw step that shows the bench's group.
        EZNode root;
        EZNode target;
        target.SetName(Id("settarget"));
        target.SetText(Id("Name"), "BenchSpriteComponentToBack");
        EZNode draw;
        draw.SetName(Id("draw"));
        draw.SetText(Id("Name"), "BenchSpriteComponentDraw");
        EZNode group;
        group.SetName(Id("group"));
        group.SetText(Id("Name"), "BenchSpriteGroup");
        draw.AddChild(group);
        target.AddChild(draw);
        root.AddChild(target);
        LoadRenderPathFromNode(root);

        material.defaultBinding = effect->FindTechnique(Id("SpriteTech"));
        BuildUnitQuad(&quad);
        quad.material = &material;
        VImage sheet;
        // The sheet goes through a file on disk because the texture manager is asked for it by
        // path. With TMPDIR=/var/tmp the file is /var/tmp/vost_bench_sprite_sheet.bmp.
        sheet.Create(8, 8, 1, 8);
        sheetPath = std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") +
                    "/vost_bench_sprite_sheet.bmp";
        sheet.SaveBMP(sheetPath.c_str());
        game = new BenchGame();
        game->material = &material;
        game->quad = &quad;
        VCoreApp::SetStored(game);
        VSpriteComponent::Register();
        // A reference to the shared hooks, so these assignments take effect for every sprite. They
        // are made before the first sprite exists.
        VSpriteComponent::AnimationHooks& hooks = VSpriteComponent::GetAnimationHooks();
        hooks.Find = &AnimStandIn::Find;
        hooks.FrameMatrix = &AnimStandIn::Frame;
        hooks.FrameTransform = &AnimStandIn::Uv;
        VRenderGroup* list = renderer->GetOrCreateRenderGroup(Id("BenchSpriteGroup"));
        EZNode definition;
        definition.SetName(Id("Sprite"));
        definition.SetText(Id("Name"), "BenchSpriteComponentSheet");
        definition.SetText(Id("Sheet"), sheetPath.c_str());
        for (int i = 0; i < kSprites; ++i)
        {
            // Plain items are put into the render group by hand. The group gets raw pointers while
            // `plain` keeps ownership, so the destructor must take them out before freeing them.
            if (!components)
            {
                plain.push_back(std::make_unique<PlainSprite>(&quad));
                list->renderables.Add(plain.back().get());
                continue;
            }
            auto entity = std::make_unique<VEntity>();
            // Spreads the sprites along x so their world matrices differ: sprite 0 sits at 0,
            // sprite 1999 at 1.999.
            entity->GetOrAddComponent<VSpatialComponent>()->Interpolated.position =
                VVec3(0.001f * static_cast<float>(i), 0, 0);
            entity->GetOrAddComponent<VCameraComponent>();
            entity->GetOrAddComponent<VFacingComponent>();
            VSpriteComponent* sprite = entity->GetOrAddComponent<VSpriteComponent>();
            VArray<VString> strings;
            sprite->Load(definition, strings, false);
            sprite->PostSpawn(Handle(), false);
            entities.push_back(std::move(entity));
        }
        // One count of the scene's own, given back at the end.
        VTextureMgr::GetInstance()->GetTextureFromFile(sheetPath.c_str(), Id("BenchSpriteComponentSheet"));
    }

    ~Scene()
    {
        // Entities go first, while the game, renderer and textures they may refer to are still
        // there.
        entities.clear();
        if (VRenderer* r = VRenderer::GetExisting())
        {
            for (const auto& item : plain)
            {
                r->RemoveFromAllRenderGroups(item.get());
            }
        }
        plain.clear();
        if (VTextureMgr* textures = VTextureMgr::GetExisting())
        {
            textures->ReleaseTexture(Id("BenchSpriteComponentSheet"));
        }
        // The quad's geometry and the effect are given up before the rig closes, since they belong
        // to its device.
        quad.ReleaseGeometry();
        VSpriteComponent::GetAnimationHooks() = VSpriteComponent::AnimationHooks();
        effect.reset();
        rig.Close();
        VCoreApp::DestroyInstance();
        std::remove(sheetPath.c_str());
    }

    void Frame() { rig.WalkFrame(); }

    // Declared first and therefore destroyed last, after the members that were built on it.
    gltest::GlRendererRig rig;
    VRenderer* renderer = nullptr;
    std::unique_ptr<VEffect> effect;
    VMaterialInterface material;
    VRenderableInterface quad;
    BenchGame* game = nullptr;
    std::string sheetPath;
    std::vector<std::unique_ptr<VEntity>> entities;
    std::vector<std::unique_ptr<PlainSprite>> plain;
    bool ok = false;
};

void RunFrames(benchmark::State& state, bool components)
{
    Scene scene(true, components);
    if (!scene.ok)
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    // One frame outside the timed loop, so first-use work is not counted.
    scene.Frame();
    for (auto _ : state)
    {
        scene.Frame();
    }
    // Makes the rate sprites per second: 10 iterations count as 20000 items.
    state.SetItemsProcessed(state.iterations() * kSprites);
}

void BM_SpriteComponentsFrameGl(benchmark::State& state)
{
    RunFrames(state, true);
}
BENCHMARK(BM_SpriteComponentsFrameGl)->Unit(benchmark::kMillisecond);

void BM_PlainSpritesFrameGl(benchmark::State& state)
{
    RunFrames(state, false);
}
BENCHMARK(BM_PlainSpritesFrameGl)->Unit(benchmark::kMillisecond);

// A parameter with no effect behind it. Its name makes the sprite answer with its matrix, and
// DoNotOptimize keeps the compiler from dropping the unused product.
class NullParam : public VEffectParam
{
public:
    NullParam() : VEffectParam(platform::kNoEffectHandle, Id("wvpMat"), kMatrix, 1, nullptr) {}
    void SetMatrix(const platform::Matrix4& value) override { benchmark::DoNotOptimize(value); }
};

// Entities for the matrix benches alone: no device, material or sheet. `sprites` holds plain
// pointers into `entities`, which owns them.
struct WvpEntities
{
    WvpEntities()
    {
        VSpriteComponent::AnimationHooks& hooks = VSpriteComponent::GetAnimationHooks();
        // The FrameTransform hook is left out, as only "wvpMat" is asked for.
        hooks.Find = &AnimStandIn::Find;
        hooks.FrameMatrix = &AnimStandIn::Frame;
        for (int i = 0; i < kSprites; ++i)
        {
            auto entity = std::make_unique<VEntity>();
            entity->GetOrAddComponent<VSpatialComponent>();
            entity->GetOrAddComponent<VCameraComponent>();
            entity->GetOrAddComponent<VFacingComponent>();
            sprites.push_back(entity->GetOrAddComponent<VSpriteComponent>());
            // Called once the sibling components are in place, so the sprite can find them.
            sprites.back()->PostSpawn(Handle(), false);
            entities.push_back(std::move(entity));
        }
    }
    ~WvpEntities()
    {
        entities.clear();
        VSpriteComponent::GetAnimationHooks() = VSpriteComponent::AnimationHooks();
    }
    std::vector<std::unique_ptr<VEntity>> entities;
    std::vector<VSpriteComponent*> sprites;
};

void BM_SpriteWvpCached(benchmark::State& state)
{
    WvpEntities scene;
    NullParam param;
    for (auto _ : state)
    {
        for (VSpriteComponent* sprite : scene.sprites)
        {
            sprite->Provide(&param, HashedString(), nullptr);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SpriteWvpCached)->Unit(benchmark::kMicrosecond);

// The peer: the same product, its three components found on every call.
void BM_SpriteWvpLookedUpEachTime(benchmark::State& state)
{
    WvpEntities scene;
    NullParam param;
    for (auto _ : state)
    {
        for (VSpriteComponent* sprite : scene.sprites)
        {
            // These lookups stay inside the inner loop on purpose: they are the cost this peer
            // adds.
            VEntity* owner = sprite->GetOwner();
            VSpatialComponent* spatial = owner->GetComponent<VSpatialComponent>();
            VCameraComponent* camera = owner->GetComponent<VCameraComponent>();
            VComponent* animation = AnimStandIn::Find(owner);
            VMatrix world;
            spatial->BuildWorldMatrix(world, 0, 0);
            VMatrix out;
            // The order is frame, then world, then view-projection. The second call uses `out` as
            // input and result, so it relies on Multiply allowing that.
            VMatrix::Multiply(out, AnimStandIn::Frame(animation), world);
            VMatrix::Multiply(out, out, camera->BuildViewProjection());
            SetEffectMatrix(&param, out);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SpriteWvpLookedUpEachTime)->Unit(benchmark::kMicrosecond);
} // namespace
