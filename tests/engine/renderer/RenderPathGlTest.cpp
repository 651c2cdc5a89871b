// A small render path drawn on the OpenGL device (Mesa's software renderer
// on SDL's offscreen driver): two targets, a viewport, clears, two groups
// and a full-screen pass that copies the targets to the back buffer.
#include "GlRendererRig.h"
#include "PictureMaterial.h"
#include "RenderPathTree.h"

#include "foundation/EZNode.h"
#include "renderer/MeshBuilders.h"
#include "renderer/RenderPath.h"
#include "renderer/VEffect.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderableInterface.h"
#include "renderer/VRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#if defined(VOST_TEST_HAVE_SDL)

namespace
{
using pathtree::Add;
using pathtree::Id;
using picture::PictureMaterial;

// Loads one render path into a real GL renderer, draws a frame and compares chosen pixels with the
// picture the path should give. The fixture opens the rig, compiles the two-technique effect and
// installs the engine's hook for render-path words. The test then builds the tree, loads it, puts
// one quad into each of the three groups the load created, and reads the back buffer through the
// rig. The size is small enough that each viewport edge falls on a whole pixel.
constexpr int32_t kWidth = 32;
constexpr int32_t kHeight = 16;

class RenderPathGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // After a skip here gtest still runs TearDown, with no effect made and the quads never
        // built.
        if (!rig.Open(kWidth, kHeight))
        {
            GTEST_SKIP() << rig.error;
        }
        renderer = rig.renderer;
        effect = std::make_unique<VEffect>(Id("PathPicture"), picture::kEffect, std::strlen(picture::kEffect), "p");
        ASSERT_NE(effect->GetEffectObject(), nullptr);
        ClearRenderPathHooks();
        AddRenderPathHook(&EngineRenderPathHook);
    }

    void TearDown() override
    {
        // The quads' geometry and the effect go first, while the device they were made on is still
        // open.
        for (VRenderableInterface& quad : quads)
        {
            quad.ReleaseGeometry();
        }
        effect.reset();
        rig.Close();
    }

    gltest::GlRendererRig rig;
    VRenderer* renderer = nullptr;
    std::unique_ptr<VEffect> effect;
    VRenderableInterface quads[3];
};

uint32_t Pixel(const std::vector<uint8_t>& pixels, int x, int y)
{
    return gltest::PixelAt(pixels, kWidth, x, y);
}
} // namespace

TEST_F(RenderPathGlTest, TwoTargetsAViewportAndAFinalPassGiveTheExpectedPicture)
{
    EZNode root;
    Add(root, "rendertarget", {{"Name", "PicScene"}, {"Format", "ARGB8"}, {"Width", "32"}, {"Height", "16"}});
    Add(root, "rendertarget", {{"Name", "PicSmall"}, {"Format", "XRGB8"}, {"Width", "8"}, {"Height", "4"}});
    EZNode& toScene = Add(root, "settarget", {{"Name", "PicToScene"}, {"Target", "PicScene"}});
    Add(toScene, "clear", {{"Name", "PicClearScene"}, {"Color", "#0000ff"}, {"Depth", "1"}});
    // On the 32 by 16 target this covers x 16 to 31 and y 0 to 7; the absent Y counts as 0.
    EZNode& corner = Add(toScene, "setviewport", {{"Name", "PicCorner"}, {"X", "50%"}, {"W", "50%"}, {"H", "50%"}});
    EZNode& sceneDraw = Add(corner, "draw", {{"Name", "PicSceneDraw"}});
    Add(sceneDraw, "group", {{"Name", "PicSceneGroup"}});
    EZNode& toSmall = Add(root, "settarget", {{"Name", "PicToSmall"}, {"Target", "PicSmall"}});
    Add(toSmall, "clear", {{"Name", "PicClearSmall"}, {"Color", "#808080"}});
    // Without a Target key the pass draws to the back buffer.
    EZNode& back = Add(root, "settarget", {{"Name", "PicToBack"}});
    Add(back, "clear", {{"Name", "PicClearBack"}, {"Color", "#00ff00"}});
    EZNode& finalDraw = Add(back, "draw", {{"Name", "PicFinal"}});
    Add(finalDraw, "group", {{"Name", "PicFinalGroup"}});
    // Covers x 0 to 7 and y 8 to 15. It follows the full-screen draw, so the grey copy lands on
    // top of the scene copy.
    EZNode& inset = Add(back, "setviewport", {{"Name", "PicInset"}, {"Y", "50%"}, {"W", "25%"}, {"H", "50%"}});
    EZNode& insetDraw = Add(inset, "draw", {{"Name", "PicInsetDraw"}});
    Add(insetDraw, "group", {{"Name", "PicInsetGroup"}});
    LoadRenderPathFromNode(root);

    // The quads keep plain pointers to these materials, so they must live until DrawFrame has
    // returned.
    PictureMaterial red(effect->FindTechnique(Id("Solid")), {1.0f, 0.0f, 0.0f, 1.0f}, HashedString());
    PictureMaterial copyScene(effect->FindTechnique(Id("Copy")), {}, Id("PicScene"));
    PictureMaterial copySmall(effect->FindTechnique(Id("Copy")), {}, Id("PicSmall"));
    PictureMaterial* materials[3] = {&red, &copyScene, &copySmall};
    const char* groups[3] = {"PicSceneGroup", "PicFinalGroup", "PicInsetGroup"};
    for (int i = 0; i < 3; ++i)
    {
        BuildScreenQuad(&quads[i], kWidth, kHeight);
        quads[i].material = materials[i];
        // The groups exist only once the path is loaded, so the lookup has to come after
        // LoadRenderPathFromNode.
        renderer->FindRenderGroup(Id(groups[i]))->Add(&quads[i]);
    }

    const std::vector<uint8_t> pixels = rig.DrawFrame();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight * 4));
    gltest::DumpBmp(pixels, kWidth, kHeight, "render_path.bmp");

    // The scene target: blue, red in its top-right quarter; copied whole to
    // the back buffer; the small grey target copied into the bottom-left
    // eighth.
    struct Probe
    {
        int x, y;
        uint32_t colour;
    };
    // No probe expects green: seeing the back buffer's clear colour would mean the full-screen
    // copy did not draw. The last probe, at x 10, lies just right of the inset, which ends at x 7,
    // and so checks its edge.
    const Probe probes[] = {
        {4, 2, 0xFF0000FFu},   {12, 6, 0xFF0000FFu},  {20, 2, 0xFFFF0000u}, {30, 6, 0xFFFF0000u},
        {20, 10, 0xFF0000FFu}, {30, 14, 0xFF0000FFu}, {2, 10, 0xFF808080u}, {6, 14, 0xFF808080u},
        {10, 12, 0xFF0000FFu},
    };
    for (const Probe& probe : probes)
    {
        EXPECT_EQ(Pixel(pixels, probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;
    }
}

#endif
