// Text drawn on the OpenGL device (Mesa's software renderer on SDL's
// offscreen driver) through the frame walk, in the engine font as the build
// packs it into Engine.vpk: the picture is compared with the glyphs cut
// straight from the font's sheet at the places the glyph file gives; the
// game's pixel font from HolFore.vpk the same way, its words at every
// place of a glyph's advance, every column kept.
// VOST_RENDER_DUMP=<folder> writes the read-back picture as text.bmp.
#include "GlRendererRig.h"
#include "GlyphCells.h"
#include "PackageBytes.h"
#include "PictureMaterial.h"

#include "foundation/EZNode.h"
#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "foundation/VStreamMgr.h"
#include "foundation/VTickMgr.h"
#include "renderer/DdsReader.h"
#include "renderer/GlyphFile.h"
#include "renderer/RenderPath.h"
#include "renderer/VEffect.h"
#include "renderer/VEffectParam.h"
#include "renderer/VEngineFont.h"
#include "renderer/VMaterialInterface.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderer.h"
#include "renderer/VTextureMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#if defined(VOST_TEST_HAVE_SDL)

namespace
{
constexpr int32_t kWidth = 128;
constexpr int32_t kHeight = 32;

// Pixel positions as the font writes them (y up, half a pixel off) back to
// clip space of a 128 x 32 target; the sheet's coverage times the colour.
const char* const kEffect = R"(
texture Sheet;
technique Text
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
    gl_Position = vec4((inPosition.x + 0.5) * (2.0 / 128.0) - 1.0, 1.0 + (inPosition.y - 0.5) * (2.0 / 32.0), 0.0, 1.0);
    uv = inTexCoord0;
    tint = inColor;
}
"""
        fragment """
in vec2 uv;
in vec4 tint;
out vec4 outColor;
void main() { outColor = vec4(tint.rgb * texture(S, uv).a, 1.0); }
"""
    }
}
)";

using pathtree::Add;
using pathtree::Id;

using testfiles::PackageFile;

class FontGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!rig.Open(kWidth, kHeight))
        {
            GTEST_SKIP() << rig.error;
        }
        renderer = rig.renderer;
        VStreamMgr::GetInstance()->AddPackageSource((std::string(VOST_GAME_DIR) + "/Engine.vpk").c_str());
        effect = std::make_unique<VEffect>(Id("FontGlTestEffect"), kEffect, std::strlen(kEffect), "t");
        ASSERT_NE(effect->GetEffectObject(), nullptr);
        ClearRenderPathHooks();
        AddRenderPathHook(&EngineRenderPathHook);
        ASSERT_NE(
            VTextureMgr::GetInstance()->GetTextureFromFile(VEngineFont::kSheetFile, Id("FontGlTestSheet")),
            nullptr);
    }

    void TearDown() override
    {
        font.reset();
        if (VTextureMgr* textures = VTextureMgr::GetExisting())
        {
            textures->ReleaseTexture(Id("FontGlTestSheet"));
        }
        effect.reset();
        rig.Close();
        VStreamMgr::DestroyInstance();
        VTickMgr::DestroyInstance();
        // The renderer's log lines made a bare application object.
        VCoreApp::DestroyInstance();
        VLog::DestroyInstance();
    }

    gltest::GlRendererRig rig;
    VRenderer* renderer = nullptr;
    std::unique_ptr<VEffect> effect;
    std::unique_ptr<VEngineFont> font;
};
} // namespace

TEST_F(FontGlTest, TheEngineFontDrawsItsGlyphsWhereTheGlyphFilePutsThem)
{
    EZNode root;
    EZNode& back = Add(root, "settarget", {{"Name", "FontToBack"}});
    Add(back, "clear", {{"Name", "FontClear"}, {"Color", "#000000"}});
    EZNode& draw = Add(back, "draw", {{"Name", "FontDraw"}});
    Add(draw, "group", {{"Name", "FontGroup"}});
    LoadRenderPathFromNode(root);

    font = std::make_unique<VEngineFont>();
    ASSERT_EQ(font->GetLineHeight(), 8);
    ASSERT_GT(font->GetGlyphCount(), 90);
    picture::SheetMaterial material(effect->FindTechnique(Id("Text")), Id("FontGlTestSheet"));
    font->material = &material;
    renderer->FindRenderGroup(Id("FontGroup"))->Add(font.get());

    // Two lines: white at (3, 4), and yellow one line and a half lower.
    const char* lines[2] = {"Lamp 8: Hello?", "a+b=c {x}"};
    const float places[2][2] = {{3, 4}, {5, 16}};
    const uint32_t colours[2] = {0xFFFFFFFFu, 0xFFFFFF00u};
    for (int k = 0; k < 2; ++k)
    {
        VTextQueueParams params;
        params.x = places[k][0];
        params.y = places[k][1];
        params.colour = colours[k];
        font->QueueText(params, false, lines[k], static_cast<int32_t>(std::strlen(lines[k])));
    }

    const std::vector<uint8_t> pixels = rig.DrawFrame();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight * 4));
    gltest::DumpBmp(pixels, kWidth, kHeight, "text.bmp");

    // The picture expected: each glyph's cell of the sheet (coverage in
    // alpha) copied to its pen place, in the line's colour.
    const std::vector<uint8_t> uv = PackageFile("Font_Tahoma_8_256.uv");
    const std::vector<uint8_t> dds = PackageFile("Font_Tahoma_8_256.dds");
    GlyphFile file;
    DdsImage sheet;
    std::string error;
    ASSERT_TRUE(ReadGlyphFile(uv.data(), uv.size(), file, error)) << error;
    ASSERT_TRUE(ReadDds(dds.data(), dds.size(), sheet, error)) << error;
    std::vector<uint32_t> want(static_cast<size_t>(kWidth * kHeight), 0xFF000000u);
    for (int k = 0; k < 2; ++k)
    {
        const auto paint = [&](int x, int y, uint8_t alpha)
        {
            if (alpha != 0)
            {
                want[static_cast<size_t>(y * kWidth + x)] = colours[k];
            }
        };
        ASSERT_TRUE(glyphcells::ForEachGlyphPixel(file, sheet, lines[k], places[k][0],
                                                  static_cast<int>(places[k][1]), paint));
    }
    int ink = 0, wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
            const uint32_t w = want[static_cast<size_t>(y * kWidth + x)];
            const int dr = std::abs(int(p[2]) - int((w >> 16) & 0xFF));
            const int dg = std::abs(int(p[1]) - int((w >> 8) & 0xFF));
            const int db = std::abs(int(p[0]) - int(w & 0xFF));
            ink += w != 0xFF000000u ? 1 : 0;
            wrong += std::max(dr, std::max(dg, db)) > 24 ? 1 : 0;
        }
    EXPECT_GT(ink, 100);
    // Within a small tolerance: a pixel or two of rasterisation at most.
    EXPECT_LE(wrong, 2) << "of " << ink << " ink pixels";
    // The frame consumed the queue.
    EXPECT_EQ(font->GetEntries().count, 0u);
    renderer->RemoveFromAllRenderGroups(font.get());
}

TEST_F(FontGlTest, ThePixelFontKeepsEveryColumnOfItsGlyphsWhereverTheyStand)
{
    VStreamMgr::GetInstance()->AddPackageSource((std::string(VOST_GAME_DIR) + "/HolFore.vpk").c_str());
    ASSERT_NE(VTextureMgr::GetInstance()->GetTextureFromFile("PressStart2P_6_Var.dds", Id("FontGlTestPixelSheet")),
              nullptr);
    EZNode root;
    EZNode& back = Add(root, "settarget", {{"Name", "PixelToBack"}});
    Add(back, "clear", {{"Name", "PixelClear"}, {"Color", "#000000"}});
    EZNode& draw = Add(back, "draw", {{"Name", "PixelDraw"}});
    Add(draw, "group", {{"Name", "PixelGroup"}});
    LoadRenderPathFromNode(root);

    const std::vector<uint8_t> uv = PackageFile("PressStart2P_6_Var.uv");
    const std::vector<uint8_t> dds = PackageFile("PressStart2P_6_Var.dds");
    GlyphFile file;
    DdsImage sheet;
    std::string error;
    ASSERT_TRUE(ReadGlyphFile(uv.data(), uv.size(), file, error)) << error;
    ASSERT_TRUE(ReadDds(dds.data(), dds.size(), sheet, error)) << error;
    auto pixelFont = std::make_unique<VFont>();
    ASSERT_TRUE(pixelFont->LoadFromBytes(uv.data(), uv.size(), error)) << error;
    picture::SheetMaterial material(effect->FindTechnique(Id("Text")), Id("FontGlTestPixelSheet"));
    pixelFont->material = &material;
    renderer->FindRenderGroup(Id("PixelGroup"))->Add(pixelFont.get());

    // The vendor's rows whose B, P and V once lost their left column, the
    // whole ones beside them and the prices' digits; each frame moves them
    // one pixel on, so over a capital's advance every glyph stands at every
    // column phase.
    const char* lines[4] = {"HERB LAMP OIL", "LEAVE BUY", "KNIFE 1 3", "0015 0004 0006"};
    for (int x = 0; x < 6; ++x)
    {
        for (int k = 0; k < 4; ++k)
        {
            VTextQueueParams params;
            params.x = static_cast<float>(x);
            params.y = static_cast<float>(8 * k);
            pixelFont->QueueText(params, false, lines[k], static_cast<int32_t>(std::strlen(lines[k])));
        }
        const std::vector<uint8_t> pixels = rig.DrawFrame();
        ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight * 4));
        if (x == 1)
        {
            gltest::DumpBmp(pixels, kWidth, kHeight, "pixeltext.bmp");
        }
        std::vector<bool> want(static_cast<size_t>(kWidth * kHeight), false);
        for (int k = 0; k < 4; ++k)
        {
            const auto paint = [&](int px, int py, uint8_t alpha)
            {
                if (alpha != 0 && px >= 0 && px < kWidth)
                {
                    want[static_cast<size_t>(py * kWidth + px)] = true;
                }
            };
            ASSERT_TRUE(glyphcells::ForEachGlyphPixel(file, sheet, lines[k], static_cast<float>(x), 8 * k, paint));
        }
        // Exact: the glyphs stand on whole pixels, so nothing may be lost or added.
        int ink = 0;
        std::string wrong;
        for (int y = 0; y < kHeight; ++y)
            for (int px = 0; px < kWidth; ++px)
            {
                const uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + px) * 4];
                const bool lit = p[0] > 128 && p[1] > 128 && p[2] > 128;
                const bool expected = want[static_cast<size_t>(y * kWidth + px)];
                ink += expected ? 1 : 0;
                if (lit != expected && wrong.size() < 200)
                {
                    wrong += " (" + std::to_string(px) + "," + std::to_string(y) + ")";
                }
            }
        EXPECT_GT(ink, 300);
        EXPECT_TRUE(wrong.empty()) << "at x " << x << ", pixels wrong:" << wrong;
    }
    renderer->RemoveFromAllRenderGroups(pixelFont.get());
    pixelFont.reset();
    VTextureMgr::GetInstance()->ReleaseTexture(Id("FontGlTestPixelSheet"));
}

#endif
