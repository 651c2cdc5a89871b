// An open popup drawn on the OpenGL device (Mesa's software renderer on
// SDL's offscreen driver) through the frame walk: the popup backdrop entity
// with its own effect and texture from the built Engine.vpk, and the engine
// font in the engine's HUD material, on a back buffer wider than 4:3 (2400
// x 1536, so the text is drawn at scale 1 and the column leaves bands at the
// sides). Frames at full, half and no fade. The bottom of the picture is
// left as vost_popup.png in the temp folder, its left end enlarged as
// vost_popup_zoom.png.
#include "../renderer/PngFile.h"
#include "engine/renderer/GlRendererRig.h"

#include "behaviours/VPopupComponent.h"
#include "entities/VDepthBackdrop.h"
#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "foundation/VStreamMgr.h"
#include "foundation/VTickMgr.h"
#include "renderer/RenderPath.h"
#include "renderer/VEngineFont.h"
#include "renderer/VGuiMaterial.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderer.h"
#include "renderer/VShaderMgr.h"
#include "renderer/VTextureMgr.h"
#include "shell/VBaseGame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#if defined(VOST_TEST_HAVE_SDL)

namespace
{
namespace fs = std::filesystem;

constexpr int32_t kWidth = 2400;
constexpr int32_t kHeight = 1536;
// At 1536 pixels high the text scale is 1: the 8-pixel engine font gives an
// 8-pixel margin; the column is 2048 wide from x = 176.
constexpr int32_t kColumnLeft = 176;
constexpr int32_t kColumnRight = kColumnLeft + 2048;
constexpr int32_t kTextLeft = kColumnLeft + 8;
constexpr int32_t kTextTop = kHeight - 16;
constexpr int32_t kBoxTop = kHeight - 24;
constexpr uint32_t kClear = 0x305070u;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

class PopupGame : public VBaseGame
{
public:
    // The HUD material places text by the screen size.
    int32_t GetScreenWidth() const override { return kWidth; }
    int32_t GetScreenHeight() const override { return kHeight; }
};

EZNode& Add(EZNode& parent, const char* word, std::initializer_list<std::pair<const char*, const char*>> keys)
{
    EZNode node;
    node.SetName(Id(word));
    for (const auto& [key, value] : keys)
    {
        node.SetText(Id(key), value);
    }
    return parent.AddChild(node);
}

uint32_t Pixel(const std::vector<uint8_t>& pixels, int x, int y)
{
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
    return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

int Channel(uint32_t c, int shift)
{
    return static_cast<int>((c >> shift) & 0xFF);
}

bool Near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8)
    {
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance)
        {
            return false;
        }
    }
    return true;
}

// The rows from y on, enlarged by a whole factor.
std::vector<uint8_t> Crop(const std::vector<uint8_t>& pixels, int x0, int y0, int w, int h, int zoom)
{
    std::vector<uint8_t> out(static_cast<size_t>(w * zoom) * (h * zoom) * 4);
    for (int y = 0; y < h * zoom; ++y)
        for (int x = 0; x < w * zoom; ++x)
        {
            const uint8_t* p = &pixels[(static_cast<size_t>(y0 + y / zoom) * kWidth + x0 + x / zoom) * 4];
            std::copy(p, p + 4, &out[(static_cast<size_t>(y) * w * zoom + x) * 4]);
        }
    return out;
}

class PopupGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game = new PopupGame();
        VCoreApp::SetStored(game);
        if (!rig.Open(kWidth, kHeight))
        {
            GTEST_SKIP() << rig.error;
        }
        renderer = rig.renderer;
        VStreamMgr::GetInstance()->AddPackageSource((std::string(VOST_GAME_DIR) + "/Engine.vpk").c_str());
        ClearRenderPathHooks();
        AddRenderPathHook(&EngineRenderPathHook);
        EZNode root;
        EZNode& back = Add(root, "settarget", {{"Name", "PopupToBack"}});
        Add(back, "clear", {{"Name", "PopupClear"}, {"Color", "#305070"}});
        EZNode& draw = Add(back, "draw", {{"Name", "PopupDraw"}});
        Add(draw, "group", {{"Name", "PopupBackdropGroup"}});
        Add(draw, "group", {{"Name", "PopupTextGroup"}});
        LoadRenderPathFromNode(root);

        font = std::make_unique<VEngineFont>();
        ASSERT_EQ(font->GetLineHeight(), 8);
        auto* material = new VGuiMaterial();
        material->effectFile = "__VOST_Default_HUD.fxo";
        material->effectName = Id("__Default_Font Shader");
        material->techniqueName = Id("HUD");
        material->texture1File = VEngineFont::kSheetFile;
        material->texture1Name = Id("__Default_Font_Tahoma_8");
        material->texture2File = "mod_white.dds";
        material->texture2Name = Id("__Default_Mod");
        material->Load();
        font->material = material;
        renderer->FindRenderGroup(Id("PopupTextGroup"))->Add(font.get());

        backdrop = new VPopupBackdrop();
        ASSERT_NE(backdrop->GetQuad(), nullptr);
        renderer->FindRenderGroup(Id("PopupBackdropGroup"))->Add(backdrop->GetQuad());
        game->GetNamedObjects().Set(Id(VPopupComponent::kBackdropName), backdrop);
        player = std::make_unique<VEntity>();
        popup = player->GetOrAddComponent<VPopupComponent>();
    }

    void TearDown() override
    {
        player.reset();
        if (game != nullptr)
        {
            game->GetNamedObjects().Erase(Id(VPopupComponent::kBackdropName));
        }
        delete backdrop;
        if (font != nullptr)
        {
            if (renderer != nullptr)
            {
                renderer->RemoveFromAllRenderGroups(font.get());
            }
            delete font->material;
            font.reset();
        }
        VRenderer::DestroyInstance();
        VTextureMgr::DestroyInstance();
        VShaderMgr::DestroyInstance();
        rig.Close();
        VStreamMgr::DestroyInstance();
        VCoreApp::DestroyInstance();
        VLog::DestroyInstance();
        VTickMgr::DestroyInstance();
    }

    // The popup's frame at a time left, drawn and read back.
    std::vector<uint8_t> DrawAt(float timeLeft)
    {
        popup->PopupMessages[0].TimeLeft = timeLeft;
        font->ResetFrame();
        popup->Update(kWidth, kHeight, font.get());
        return rig.DrawFrame();
    }

    gltest::GlRendererRig rig;
    VRenderer* renderer = nullptr;
    PopupGame* game = nullptr;
    std::unique_ptr<VEngineFont> font;
    VPopupBackdrop* backdrop = nullptr;
    std::unique_ptr<VEntity> player;
    VPopupComponent* popup = nullptr;
};
} // namespace

TEST_F(PopupGlTest, AnOpenPopupShowsItsShadowedTextOverTheFadingBoxInTheColumn)
{
    popup->AddMessage(VString("Popup: the door at the end of the hall is open."));
    const std::vector<uint8_t> full = DrawAt(2.0f);
    ASSERT_EQ(full.size(), static_cast<size_t>(kWidth * kHeight * 4));
    const fs::path temp = fs::temp_directory_path();
    pngfile::Write((temp / "vost_popup.png").string(), Crop(full, 0, kHeight - 48, kWidth, 48, 1), kWidth,
                   48);
    pngfile::Write((temp / "vost_popup_zoom.png").string(),
                   Crop(full, kColumnLeft - 40, kHeight - 40, 360, 40, 4), 360 * 4, 160);

    // Outside the box: the clear colour, beside the column and above it.
    for (const auto& [x, y] : {std::pair{100, kHeight - 4}, std::pair{kColumnLeft - 2, kHeight - 12},
                               std::pair{kColumnRight + 2, kHeight - 12}, std::pair{1200, kBoxTop - 3}})
    {
        EXPECT_TRUE(Near(Pixel(full, x, y), kClear, 2))
            << x << "," << y << ": " << std::hex << Pixel(full, x, y);
    }
    // Inside: the backdrop picture, away from the text.
    const std::pair<int, int> boxPoints[] = {{kColumnLeft + 2, kHeight - 12},
                                             {kColumnRight - 3, kHeight - 12},
                                             {1800, kBoxTop + 3},
                                             {1800, kHeight - 3}};
    for (const auto& [x, y] : boxPoints)
    {
        EXPECT_FALSE(Near(Pixel(full, x, y), kClear, 8))
            << x << "," << y << ": " << std::hex << Pixel(full, x, y);
    }
    // The text: white ink and its black shadow in the text's rows, starting
    // at the margin.
    int white = 0, black = 0, inkLeft = kWidth;
    for (int y = kTextTop; y < kTextTop + 10; ++y)
        for (int x = kColumnLeft; x < 900; ++x)
        {
            const uint32_t c = Pixel(full, x, y);
            if (Near(c, 0xFFFFFF, 24))
            {
                ++white;
                inkLeft = std::min(inkLeft, x);
            }
            black += Near(c, 0x000000, 24) ? 1 : 0;
        }
    EXPECT_GT(white, 150);
    EXPECT_GT(black, 100);
    EXPECT_GE(inkLeft, kTextLeft);
    EXPECT_LE(inkLeft, kTextLeft + 3);
    for (int x = 900; x < kColumnRight; x += 7)
    {
        EXPECT_FALSE(Near(Pixel(full, x, kTextTop + 4), 0xFFFFFF, 60)) << "the text is short; " << x;
    }

    // Half faded: box pixels halfway between the clear colour and the full
    // box (blending at half the picture's alpha), text at half alpha.
    const std::vector<uint8_t> half = DrawAt(0.25f);
    ASSERT_EQ(half.size(), full.size());
    for (const auto& [x, y] : boxPoints)
    {
        const uint32_t f = Pixel(full, x, y);
        const uint32_t h = Pixel(half, x, y);
        for (int shift = 0; shift < 24; shift += 8)
        {
            EXPECT_NEAR(Channel(h, shift), (Channel(f, shift) + Channel(kClear, shift)) / 2.0, 3.0)
                << x << "," << y << std::hex << ": " << h << " from " << f;
        }
    }
    int halfWhite = 0;
    for (int y = kTextTop; y < kTextTop + 10; ++y)
        for (int x = kColumnLeft; x < 900; ++x)
        {
            halfWhite += Near(Pixel(half, x, y), 0xFFFFFF, 24) ? 1 : 0;
        }
    EXPECT_EQ(halfWhite, 0);

    // Not faded in yet: nothing at all over the clear colour.
    const std::vector<uint8_t> none = DrawAt(5.0f);
    ASSERT_EQ(none.size(), full.size());
    EXPECT_FALSE(backdrop->GetQuad()->visible);
    int changed = 0;
    for (int y = kBoxTop - 4; y < kHeight; ++y)
        for (int x = 0; x < kWidth; x += 3)
        {
            changed += Near(Pixel(none, x, y), kClear, 2) ? 0 : 1;
        }
    EXPECT_EQ(changed, 0);
}

#endif
