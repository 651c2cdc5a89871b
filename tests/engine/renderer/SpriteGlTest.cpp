// Sprite quads drawn on the OpenGL device (Mesa's software renderer on SDL's
// offscreen driver) through the frame walk: cells of a small four-colour
// sheet, a stretched quad, a tinted quad and a top-to-bottom gradient.
// VOST_RENDER_DUMP=<folder> writes the read-back picture as sprites.bmp.
#include "GlRendererRig.h"
#include "PictureMaterial.h"
#include "RenderPathTree.h"

#include "foundation/EZNode.h"
#include "renderer/RenderPath.h"
#include "renderer/VEffect.h"
#include "renderer/VEffectParam.h"
#include "renderer/VImage.h"
#include "renderer/VMaterialInterface.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderer.h"
#include "renderer/VSpriteBatch.h"
#include "renderer/VTextureMgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#if defined(VOST_TEST_HAVE_SDL)

namespace
{
constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 32;

// Pixel positions as the batch writes them (y up, half a pixel off) back to
// clip space of a 64 x 32 target.
const char* const kEffect = R"(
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
    gl_Position = vec4((inPosition.x + 0.5) * (2.0 / 64.0) - 1.0, 1.0 + (inPosition.y - 0.5) * (2.0 / 32.0), 0.0, 1.0);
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

using pathtree::Add;
using pathtree::Id;

uint32_t Pixel(const std::vector<uint8_t>& pixels, int x, int y)
{
    return gltest::PixelAt(pixels, kWidth, x, y);
}

class SpriteGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!rig.Open(kWidth, kHeight))
        {
            GTEST_SKIP() << rig.error;
        }
        renderer = rig.renderer;
        effect = std::make_unique<VEffect>(Id("SpriteTestEffect"), kEffect, std::strlen(kEffect), "s");
        ASSERT_NE(effect->GetEffectObject(), nullptr);
        ClearRenderPathHooks();
        AddRenderPathHook(&EngineRenderPathHook);
        // A 4 x 4 sheet of four 2 x 2 cells: red, green / blue, white.
        VImage sheet;
        ASSERT_TRUE(sheet.Create(4, 4, 3, 24));
        const uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
        for (int y = 0; y < 4; ++y)
        {
            for (int x = 0; x < 4; ++x)
            {
                sheet.SetPixel(x, y, colours[(y / 2) * 2 + x / 2]);
            }
        }
        ASSERT_NE(VTextureMgr::GetInstance()->GetTextureFromImage(sheet, Id("SpriteTestSheet")), nullptr);
    }

    void TearDown() override
    {
        batch.reset();
        if (VTextureMgr* textures = VTextureMgr::GetExisting())
        {
            textures->ReleaseTexture(Id("SpriteTestSheet"));
        }
        effect.reset();
        rig.Close();
    }

    std::vector<uint8_t> DrawFrame(const char* dumpName)
    {
        std::vector<uint8_t> pixels = rig.DrawFrame();
        gltest::DumpBmp(pixels, kWidth, kHeight, dumpName);
        return pixels;
    }

    gltest::GlRendererRig rig;
    VRenderer* renderer = nullptr;
    std::unique_ptr<VEffect> effect;
    std::unique_ptr<VSpriteBatch> batch;
};
} // namespace

TEST_F(SpriteGlTest, QueuedCellsAppearWhereTheirPenPutsThem)
{
    EZNode root;
    EZNode& back = Add(root, "settarget", {{"Name", "SpriteToBack"}});
    Add(back, "clear", {{"Name", "SpriteClear"}, {"Color", "#000000"}});
    EZNode& draw = Add(back, "draw", {{"Name", "SpriteDraw"}});
    Add(draw, "group", {{"Name", "SpriteGroup"}});
    LoadRenderPathFromNode(root);

    batch = std::make_unique<VSpriteBatch>();
    picture::SheetMaterial material(effect->FindTechnique(Id("Sprite")), Id("SpriteTestSheet"));
    batch->material = &material;
    const char* names[4] = {"r", "g", "b", "w"};
    for (int i = 0; i < 4; ++i)
    {
        batch->AddRect({0.5f * (i % 2), 0.5f * (i / 2), 0.5f, 0.5f, 1, 1, 0, 0}, Id(names[i]));
    }
    renderer->FindRenderGroup(Id("SpriteGroup"))->Add(batch.get());

    // Red 8 x 8 at (2, 2); green fading to black downwards at (12, 2);
    // blue stretched twice as wide at (22, 2); white tinted magenta, 16 high,
    // at (40, 12).
    float pen = 2;
    batch->QueueRect(Id("r"), 8, pen, -2, 1, 1, ~0u, ~0u, 0, 0, 0, 0);
    pen = 12;
    batch->QueueRect(Id("g"), 8, pen, -2, 1, 1, 0xFFFFFFFFu, 0xFF000000u, 0, 0, 0, 0);
    pen = 22;
    batch->QueueRect(Id("b"), 8, pen, -2, 2, 1, ~0u, ~0u, 0, 0, 0, 0);
    pen = 40;
    batch->QueueRect(Id("w"), 16, pen, -12, 1, 1, 0xFFFF00FFu, 0xFFFF00FFu, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(pen, 56.0f);

    const std::vector<uint8_t> pixels = DrawFrame("sprites.bmp");
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight * 4));
    struct Probe
    {
        int x, y;
        uint32_t colour;
    };
    const Probe probes[] = {
        {2, 2, 0xFFFF0000u},   {9, 9, 0xFFFF0000u},   {1, 5, 0xFF000000u},   {10, 5, 0xFF000000u},
        {5, 1, 0xFF000000u},   {5, 10, 0xFF000000u},  {22, 2, 0xFF0000FFu},  {37, 9, 0xFF0000FFu},
        {38, 5, 0xFF000000u},  {40, 12, 0xFFFF00FFu}, {55, 27, 0xFFFF00FFu}, {56, 20, 0xFF000000u},
        {47, 28, 0xFF000000u}, {47, 11, 0xFF000000u},
    };
    for (const Probe& probe : probes)
    {
        EXPECT_EQ(Pixel(pixels, probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;
    }
    // The gradient: bright green at the top row, nearly black at the bottom.
    const uint32_t top = Pixel(pixels, 15, 2);
    const uint32_t bottom = Pixel(pixels, 15, 9);
    EXPECT_EQ(top & 0x00FF00FFu, 0u);
    EXPECT_GT((top >> 8) & 0xFF, 200u);
    EXPECT_LT((bottom >> 8) & 0xFF, 40u);
    EXPECT_GT((bottom >> 8) & 0xFF, 0u);
    // The frame consumed the queue: the next frame draws no sprites.
    EXPECT_EQ(batch->GetQueuedQuads().count, 0u);
    const std::vector<uint8_t> empty = DrawFrame("sprites_empty.bmp");
    ASSERT_EQ(empty.size(), pixels.size());
    EXPECT_EQ(Pixel(empty, 5, 5), 0xFF000000u);
    renderer->RemoveFromAllRenderGroups(batch.get());
}

#endif
