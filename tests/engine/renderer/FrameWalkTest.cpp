// The frame walk on the null device: lazy targets and viewports, runs by
// technique, per-scope provisioning, skipped items and the target dumps.
#include "engine/platform/TempFolder.h"
#include "RenderPathFixture.h"

#include "foundation/VStreamMgr.h"
#include "renderer/VEffect.h"
#include "renderer/VEffectParam.h"
#include "renderer/VImage.h"
#include "renderer/VMaterialInterface.h"
#include "renderer/VRenderableInterface.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Four parameters, each provided at a different scope: matParam carries no annotation and is asked
// for once per run of a material, the others name their scope. Both techniques read all four in
// the vertex stage, so either one asks for the same set, and they differ only in the constant
// colour of the fragment stage.
const char* const kWalkEffect = R"(
float4 matParam;
float4 instParam < string Scope = "MatInst"; >;
float4x4 wvpMat < string Scope = "Renderable"; >;
float4 riParam < string Scope = "RendInst"; >;
technique First
{
    pass P0
    {
        vertex """
in vec4 inPosition;
void main() { gl_Position = inPosition * wvpMat + matParam + instParam + riParam; }
"""
        fragment """
out vec4 color;
void main() { color = vec4(1.0); }
"""
    }
}
technique Second
{
    pass P0
    {
        vertex """
in vec4 inPosition;
void main() { gl_Position = inPosition * wvpMat + matParam + instParam + riParam; }
"""
        fragment """
out vec4 color;
void main() { color = vec4(0.5); }
"""
    }
}
)";

// Builds a log line such as "provide A matParam". A name without text becomes "?", because adding
// a null char pointer to a std::string is undefined.
std::string Tagged(const std::string& what, const std::string& tag, const VEffectParam* param)
{
    return what + " " + tag + " " + (param->name.GetText() != nullptr ? param->name.GetText() : "?");
}

// Writes each parameter request into the device's own call log, so that provisioning and device
// calls end up in one ordered list. The binding is a borrowed pointer and may be null, which one
// of the tests relies on.
class LogMaterial : public VMaterialInterface
{
public:
    LogMaterial(platform::NullGraphicsDevice* d, std::string t, VEffectTechnique* binding) : device(d), tag(std::move(t))
    {
        defaultBinding = binding;
    }
    // Answers true without setting a value: the tests look at who is asked, for what and in which
    // order, not at what reaches the shader.
    bool Provide(VEffectParam* param, HashedString, VParamProvider*) override
    {
        device->Record(Tagged("provide", tag, param));
        return true;
    }
    platform::NullGraphicsDevice* device;
    std::string tag;
};

// The drawable counterpart of LogMaterial: it logs its own parameter requests and its draws, and
// issues no device draw call. Only the pointer to the material is kept, so the material has to
// outlive the item.
class LogRenderable : public VRenderableInterface
{
public:
    LogRenderable(platform::NullGraphicsDevice* d, std::string t, VMaterialInterface* m) : device(d), tag(std::move(t))
    {
        material = m;
    }
    bool Provide(VEffectParam* param, HashedString, VParamProvider*) override
    {
        device->Record(Tagged("provide", tag, param));
        return true;
    }
    // The suffix tells an instanced draw from a plain one, as in "draw mesh with instance" against
    // "draw mesh".
    void Draw(VRenderer*, VRenderableInterface* instance) override
    {
        device->Record("draw " + tag + (instance != nullptr ? " with instance" : ""));
    }
    platform::NullGraphicsDevice* device;
    std::string tag;
};

// An item drawn as another renderable (a shared mesh, a sprite of a batch).
class ProxyItem : public VRenderableInterface
{
public:
    // The material belongs to the proxy and not to the shared renderable, so two proxies can draw
    // one mesh under different materials. The instance stays null for an item that is simply a
    // stand-alone use of the mesh.
    ProxyItem(VRenderableInterface* r, VMaterialInterface* m, VRenderableInterface* i = nullptr)
        : shared(r), instance(i)
    {
        material = m;
    }
    VRenderableInterface* GetRenderable() override { return shared; }
    VRenderableInterface* GetInstance() override { return instance; }
    VRenderableInterface* shared;
    VRenderableInterface* instance;
};
} // namespace

// Loads the same source as two effects under different names. That gives a1 and a2 as two
// techniques of one effect, and a1 and b1 as equally named techniques of two effects, so a test
// can change the technique with or without changing the effect.
class FrameWalkTest : public RenderPathFixture
{
protected:
    void SetUp() override
    {
        RenderPathFixture::SetUp();
        // The effects below are built on the initialised renderer, so this has to come first. The
        // size is also the back buffer's, from which the expected full viewport of 640 by 480
        // follows.
        ASSERT_TRUE(Init(640, 480));
        first = std::make_unique<VEffect>(Id("WalkA"), kWalkEffect, std::strlen(kWalkEffect), "WalkA.fxo");
        second = std::make_unique<VEffect>(Id("WalkB"), kWalkEffect, std::strlen(kWalkEffect), "WalkB.fxo");
        ASSERT_NE(first->GetEffectObject(), nullptr);
        a1 = first->FindTechnique(Id("First"));
        a2 = first->FindTechnique(Id("Second"));
        b1 = second->FindTechnique(Id("First"));
        ASSERT_NE(a1, nullptr);
        ASSERT_NE(a2, nullptr);
        ASSERT_NE(b1, nullptr);
    }

    void TearDown() override
    {
        // The effects were made after the renderer was initialised and go before the base fixture
        // tears down. From here on a1, a2 and b1 point at techniques that are gone.
        first.reset();
        second.reset();
        RenderPathFixture::TearDown();
    }

    // A draw pass of one group under the root.
    VRenderGroup* OneGroup()
    {
        VRenderPass_DrawGroups* draw = renderer->GetOrCreateDrawGroupsPass(Id("Draw"));
        VRenderGroup* group = renderer->GetOrCreateRenderGroup(Id("Group"));
        // AddUnique here and on the root's children keeps a repeated call from listing the group
        // or the pass twice, which would draw the items twice.
        draw->groups.AddUnique(group);
        renderer->GetRootPass()->children.AddUnique(draw);
        return group;
    }

    // The calls of one frame whose text starts with one of the prefixes.
    std::vector<std::string> Frame(std::initializer_list<const char*> prefixes)
    {
        // Drops what effect loading and earlier frames logged, so the result holds the calls of
        // this frame alone.
        device->ClearCalls();
        // A fatal ASSERT can't be used in a function that returns a value, so a failed begin is
        // reported and the frame goes on.
        EXPECT_TRUE(renderer->BeginScene());
        renderer->RenderFrame();
        renderer->EndScene();
        renderer->present();
        std::vector<std::string> kept;
        for (const std::string& call : device->GetCalls())
        {
            for (const char* prefix : prefixes)
            {
                // rfind from position 0 can match only at the start, which makes this a prefix
                // test. The break below keeps a call once even if two prefixes fit it, and the
                // log's order is preserved. With no prefixes the frame still runs and the result
                // is empty.
                if (call.rfind(prefix, 0) == 0)
                {
                    kept.push_back(call);
                    break;
                }
            }
        }
        return kept;
    }

    // Counts by prefix, so "draw good" also counts "draw good2". A trailing space, as in "Clear ",
    // limits the match to that exact call name.
    int Count(const std::vector<std::string>& calls, const std::string& prefix)
    {
        int n = 0;
        for (const std::string& call : calls)
        {
            n += call.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }

    std::unique_ptr<VEffect> first;
    std::unique_ptr<VEffect> second;
    VEffectTechnique* a1 = nullptr;
    VEffectTechnique* a2 = nullptr;
    VEffectTechnique* b1 = nullptr;
};

TEST_F(FrameWalkTest, ViewportsRoundToPixelsOfTheBoundTarget)
{
    struct Case
    {
        float x, y, w, h;
        int32_t targetW, targetH; // 0: the back buffer
        std::string expected;
    };
    // The fractions are taken of the bound target: a third of 640 is 213.33 and gives 213. Halves
    // round up, so half of 63 by 31, being 31.5 by 15.5, gives 32 by 16. The size is rounded by
    // itself; the distance between rounded edges would be 31 by 15.
    const Case cases[] = {
        {0.25f, 0.25f, 0.5f, 0.5f, 0, 0, "SetViewport 160 120 320 240"},
        {0.0f, 0.0f, 1.0f / 3.0f, 1.0f, 0, 0, "SetViewport 0 0 213 480"},
        {0.5f, 0.5f, 0.5f, 0.5f, 63, 31, "SetViewport 32 16 32 16"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        // Removes the previous case's passes, which would otherwise be walked again and log a
        // second viewport.
        renderer->GetRootPass()->children.RemoveAll();
        // The GetOrCreate calls look passes up by name, so a reused name would return the earlier
        // case's pass with its children still attached. The suffix gives each case fresh ones.
        const std::string suffix = std::to_string(n++);
        VRenderPass_SetTarget* set = renderer->GetOrCreateSetTargetPass(Id(("Set" + suffix).c_str()));
        if (c.targetW > 0)
        {
            set->target = new VRenderTarget(Id(("T" + suffix).c_str()), c.targetW, c.targetH);
        }
        VRenderPass_SetViewport* viewport = renderer->GetOrCreateSetViewportPass(Id(("V" + suffix).c_str()));
        viewport->x = c.x;
        viewport->y = c.y;
        viewport->width = c.w;
        viewport->height = c.h;
        // Viewports are applied lazily, so the pass needs something beneath it that does work; the
        // clear is there to force the call.
        VRenderPass_Clear* clear = renderer->GetOrCreateClearPass(Id(("C" + suffix).c_str()));
        clear->clearDepth = true;
        viewport->children.Add(clear);
        set->children.Add(viewport);
        renderer->GetRootPass()->children.Add(set);
        const std::vector<std::string> calls = Frame({"SetViewport"});
        // Exactly one call, also when a target is bound in the same frame: the target's full
        // viewport isn't sent first and then replaced.
        ASSERT_EQ(calls.size(), 1u);
        // Only the leading part is compared, since the logged call may go on after the four
        // numbers.
        EXPECT_EQ(calls[0].substr(0, c.expected.size()), c.expected);
        // The renderer keeps the viewport as the unrounded fraction, a third in the second case,
        // even though the device was given 213 pixels.
        EXPECT_FLOAT_EQ(renderer->currentViewport.width, c.w);
    }
}

TEST_F(FrameWalkTest, ASmallPathGivesTheExpectedCallLog)
{
    // Two targets, a viewport, clears and two groups; the last draw goes to
    // the back buffer.
    auto* sceneTarget = new VRenderTarget(Id("SceneRT"), 64, 32);
    // The path below refers to both targets by name, so they are created before it is loaded.
    auto* glowTarget = new VRenderTarget(Id("GlowRT"), 32, 16, VRenderTarget::kFormatARGB8, false, false);
    // No pass uses this target, so declaring it must not add to the four target changes counted
    // below.
    Add(root, "rendertarget", {{"Name", "Unused"}, {"Width", "8"}, {"Height", "8"}, {"Format", "ARGB8"}});
    EZNode& toScene = Add(root, "settarget", {{"Name", "ToScene"}, {"Target", "SceneRT"}});
    // A colour without alpha is opaque: "#ff0000" is logged as ffff0000. The path writes alpha
    // last and the log puts it first, so the glow clear's "#00ff0080" appears as 8000ff00.
    Add(toScene, "clear", {{"Name", "ClearScene"}, {"Color", "#ff0000"}, {"Depth", "1"}});
    EZNode& toGlow = Add(toScene, "settarget", {{"Name", "ToGlow"}, {"Target", "GlowRT"}});
    Add(toGlow, "clear", {{"Name", "ClearGlow"}, {"Color", "#00ff0080"}});
    // Nothing draws here: the glow target is never bound after this.
    Add(toScene, "settarget", {{"Name", "ToGlowIdle"}, {"Target", "GlowRT"}});
    // Half of the 64 by 32 scene target is 32 by 16, which happens to equal the whole glow target;
    // the same viewport text therefore appears twice in the expected order.
    EZNode& quarter = Add(toScene, "setviewport", {{"Name", "Half"}, {"W", "50%"}, {"H", "50%"}});
    EZNode& sceneDraw = Add(quarter, "draw", {{"Name", "SceneDraw"}});
    Add(sceneDraw, "group", {{"Name", "SceneGroup"}});
    EZNode& finalDraw = Add(root, "draw", {{"Name", "FinalDraw"}});
    Add(finalDraw, "group", {{"Name", "FinalGroup"}});
    LoadRenderPathFromNode(root);

    LogMaterial matA(device, "A", a1);
    // The technique has the same name as matA's but belongs to the other effect, which makes the
    // final group a run of its own.
    LogMaterial matB(device, "B", b1);
    LogRenderable one(device, "one", &matA);
    LogRenderable two(device, "two", &matA);
    LogRenderable hidden(device, "hidden", &matA);
    hidden.visible = false;
    LogRenderable last(device, "last", &matB);
    // The groups exist only once the path has been loaded. The hidden item goes between the two
    // visible ones, so skipping it must not split their run.
    renderer->FindRenderGroup(Id("SceneGroup"))->Add(&one);
    renderer->FindRenderGroup(Id("SceneGroup"))->Add(&hidden);
    renderer->FindRenderGroup(Id("SceneGroup"))->Add(&two);
    renderer->FindRenderGroup(Id("FinalGroup"))->Add(&last);

    const std::vector<std::string> calls =
        Frame({"SetRenderTarget", "SetViewport", "Clear", "provide", "draw", "SetProgram", "SetTexture"});
    // Every target change unbinds the 16 sampler stages.
    EXPECT_EQ(Count(calls, "SetTexture "), 4 * 16);
    // One run per technique: the scene group's and the final group's.
    EXPECT_EQ(Count(calls, "SetProgram "), 2);
    const std::string scene = "SetRenderTarget 0 ";
    // Bound lazily: the scene target first (for its clear), then the glow
    // target, then the scene target again for the draw, then the back buffer.
    ASSERT_GE(calls.size(), 10u);
    // Scene, glow, scene and back buffer. Binding eagerly would add changes around the idle glow
    // pass.
    EXPECT_EQ(Count(calls, "SetRenderTarget"), 4);
    EXPECT_EQ(Count(calls, "Clear "), 2);
    EXPECT_EQ(Count(calls, "SetViewport"), 4);
    std::vector<std::string> order;
    for (const std::string& call : calls)
    {
        if (call.rfind("provide", 0) == 0 || call.rfind("draw", 0) == 0 || call.rfind("Clear", 0) == 0)
        {
            // Sixteen characters hold the flags and the colour, as in "Clear 7 ffff0000"; whatever
            // follows is left out of the comparison.
            order.push_back(call.rfind("Clear", 0) == 0 ? call.substr(0, 16) : call);
        }
        else if (call.rfind("SetViewport", 0) == 0)
        {
            // Position 12 is just past "SetViewport ". Four searches for a space then step over x,
            // y, width and height, and the text is cut after the height.
            order.push_back(call.substr(0, call.find(' ', call.find(' ', call.find(' ', call.find(' ', 12) + 1) + 1) + 1)));
        }
    }
    // "one" and "two" share material A; A's default scope goes once, the
    // instance scope per item; the hidden item is provided nothing.
    const std::vector<std::string> expected = {
        "SetViewport 0 0 64 32",
        "Clear 7 ffff0000",
        "SetViewport 0 0 32 16",
        "Clear 1 8000ff00",
        "SetViewport 0 0 32 16",
        "provide A matParam",
        "provide A instParam",
        "provide one wvpMat",
        "provide one riParam",
        "draw one",
        "provide A instParam",
        "provide two wvpMat",
        "provide two riParam",
        "draw two",
        "SetViewport 0 0 640 480",
        "provide B matParam",
        "provide B instParam",
        "provide last wvpMat",
        "provide last riParam",
        "draw last",
    };
    // Also fixes the order of scopes before a draw: material, material instance, renderable,
    // renderable instance. The last viewport is the full back buffer, so the half-size one ended
    // with its own children.
    EXPECT_EQ(order, expected);
    (void)scene;
    (void)sceneTarget;
    (void)glowTarget;
}

// Both techniques come from one effect, so it is the technique that separates the runs. The items
// are added as A, B, A and must be regrouped; walking them as added would set the program three
// times.
TEST_F(FrameWalkTest, MaterialsABAAreDrawnAsTwoRuns)
{
    VRenderGroup* group = OneGroup();
    LogMaterial matA(device, "A", a1);
    LogMaterial matB(device, "B", a2);
    LogRenderable x(device, "x", &matA);
    LogRenderable y(device, "y", &matB);
    LogRenderable z(device, "z", &matA);
    group->Add(&x);
    group->Add(&y);
    group->Add(&z);
    const std::vector<std::string> calls = Frame({"draw", "SetProgram"});
    // Three draws and two program changes.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(Count(calls, "SetProgram"), 2);
    // The two A items lie together, whichever run comes first.
    std::vector<std::string> draws;
    for (const std::string& call : calls)
    {
        if (call.rfind("draw", 0) == 0)
        {
            draws.push_back(call);
        }
    }
    // With two runs, y is either first or last. If it lay in the middle, aFirst would be true and
    // the third draw would be z, so the check below would fail.
    const bool aFirst = draws[0] != "draw y";
    EXPECT_EQ(draws[aFirst ? 2 : 0], "draw y");
    EXPECT_EQ(CompareRenderables(&x, &x, HashedString::None()), 0);
    // Swapping the arguments must flip the sign exactly, and an item must equal itself; a sort
    // needs such a consistent order to keep runs together.
    EXPECT_EQ(CompareRenderables(&x, &y, HashedString::None()), -CompareRenderables(&y, &x, HashedString::None()));
}

TEST_F(FrameWalkTest, ItemsWithoutMaterialOrBindingAreSkippedAndTheWalkGoesOn)
{
    VRenderGroup* group = OneGroup();
    LogMaterial unbound(device, "U", nullptr); // a missing effect or technique
    LogMaterial matA(device, "A", a1);
    LogRenderable bare(device, "bare", nullptr);
    LogRenderable lost(device, "lost", &unbound);
    LogRenderable good(device, "good", &matA);
    LogRenderable good2(device, "good2", &matA);
    // The two undrawable items are added ahead of the good ones, so the test also catches a walk
    // that stops at the first item it can't draw.
    group->Add(&bare);
    group->Add(&lost);
    group->Add(&good);
    group->Add(&good2);
    const std::vector<std::string> calls = Frame({"draw"});
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(Count(calls, "draw good"), 2);
}

TEST_F(FrameWalkTest, ASharedRenderableIsProvidedAgainUnderANewEffect)
{
    VRenderGroup* group = OneGroup();
    LogMaterial matA(device, "A", a1);
    LogMaterial matB(device, "B", b1);
    // Its own material is A, but under the second proxy it is drawn with B: the proxy's material
    // decides.
    LogRenderable shared(device, "shared", &matA);
    ProxyItem underA(&shared, &matA);
    ProxyItem underB(&shared, &matB);
    group->Add(&underA);
    group->Add(&underB);
    const std::vector<std::string> calls = Frame({"provide shared", "draw"});
    // Each effect gets the renderable's own parameters once.
    EXPECT_EQ(Count(calls, "provide shared wvpMat"), 2);
    // The parameters belong to the effect, so values provided under the first don't carry over to
    // the second although the renderable is the same.
    EXPECT_EQ(Count(calls, "provide shared riParam"), 2);
    EXPECT_EQ(Count(calls, "draw shared"), 2);
}

TEST_F(FrameWalkTest, InvisibleItemsAndInstancesDrawNothing)
{
    VRenderGroup* group = OneGroup();
    LogMaterial matA(device, "A", a1);
    LogRenderable mesh(device, "mesh", &matA);
    // The instances have no material of their own; the proxy supplies the one to draw with.
    LogRenderable shownInstance(device, "inst", nullptr);
    LogRenderable hiddenInstance(device, "hiddeninst", nullptr);
    hiddenInstance.visible = false;
    ProxyItem shown(&mesh, &matA, &shownInstance);
    // This proxy is itself visible, so only the hidden instance can keep it from being drawn.
    ProxyItem hidden(&mesh, &matA, &hiddenInstance);
    ProxyItem hiddenItem(&mesh, &matA);
    hiddenItem.visible = false;
    group->Add(&shown);
    group->Add(&hidden);
    group->Add(&hiddenItem);
    const std::vector<std::string> calls = Frame({"draw", "provide inst", "provide hiddeninst"});
    // With an instance present, riParam is asked of the instance and not of the mesh. Of the three
    // items only the first leaves a trace.
    EXPECT_EQ(calls, (std::vector<std::string>{"provide inst riParam", "draw mesh with instance"}));
}

TEST_F(FrameWalkTest, AnEffectThatFailedToLoadDrawsNothingAndTheNextRunDraws)
{
    VRenderGroup* group = OneGroup();
    // The block is never closed, so the source can't be parsed; 11 is the length of that text.
    VEffect broken(Id("Broken"), "technique {", 11, "Broken.fxo");
    ASSERT_EQ(broken.GetEffectObject(), nullptr);
    // Made by hand, since the failed effect has no technique to look up. Unlike a null binding,
    // this one passes a check for a binding, and the walk must notice that its owner has no effect
    // object.
    VEffectTechnique brokenBinding;
    brokenBinding.owner = &broken;
    LogMaterial bad(device, "bad", &brokenBinding);
    LogMaterial good(device, "good", a1);
    LogRenderable x(device, "x", &bad);
    LogRenderable y(device, "y", &good);
    group->Add(&x);
    group->Add(&y);
    EXPECT_EQ(Frame({"draw"}), (std::vector<std::string>{"draw y"}));
}

TEST_F(FrameWalkTest, OutputRenderTargetsWritesOneBitmapPerBinding)
{
    const platformtest::TempFolder temp;
    const fs::path folder = temp.Path();
    renderer->dumpFolder = folder.string();
    auto* target = new VRenderTarget(Id("DumpRT"), 20, 10);
    VRenderPass_SetTarget* set = renderer->GetOrCreateSetTargetPass(Id("ToDump"));
    set->target = target;
    VRenderPass_Clear* clear = renderer->GetOrCreateClearPass(Id("DumpClear"));
    clear->clearColor = true;
    clear->color = VPackedColor{0, 0, 255, 255};
    set->children.Add(clear);
    VRenderPass_Clear* back = renderer->GetOrCreateClearPass(Id("BackClear"));
    // This clear works on the back buffer and so makes the walk leave the target. Without it the
    // second use of the pass would find the target still bound and no second binding would occur.
    back->clearDepth = true;
    renderer->GetRootPass()->children.Add(set);
    renderer->GetRootPass()->children.Add(back);
    renderer->GetRootPass()->children.Add(set); // bound twice in one frame

    renderer->outputRenderTargets = true;
    Frame({});
    EXPECT_FALSE(renderer->outputRenderTargets);
    // Runs without a request and must write nothing, or the counter would exceed 4.
    Frame({}); // the request held for one frame
    renderer->outputRenderTargets = true;
    Frame({});
    // Two requested frames with two bindings each. The counter runs on between frames, giving
    // files 0 and 1, then 2 and 3, and the back buffer isn't dumped.
    EXPECT_EQ(renderer->GetDumpCounter(), 4);
    // LoadBMP is given a bare file name, so the dump folder has to be a source of the stream
    // manager first.
    VStreamMgr::GetInstance()->AddFolderSource(folder.string().c_str());
    for (int i = 0; i < 4; ++i)
    {
        char name[64];
        std::snprintf(name, sizeof(name), "RENDER_TARGET_OUTPUT_%04d.bmp", i);
        VImage image;
        ASSERT_TRUE(image.LoadBMP(name)) << name;
        EXPECT_EQ(image.width, 20);
        EXPECT_EQ(image.height, 10);
    }
    EXPECT_FALSE(fs::exists(folder / "RENDER_TARGET_OUTPUT_0004.bmp"));
    fs::remove_all(folder);
}
