// The simulated television as the player sees it: the game started on the
// real backend (Mesa's GL under SDL's offscreen driver) with the built
// packages, a known 256 x 240 test picture drawn into the low-resolution
// picture, then the frame read back through the CRT path and through the
// No-CRT path and compared with the reference pictures beside this file
// (FrameReadback's tolerance: at most 1% of the pixels off by more than 8 in
// a channel, 0.25% by more than 48). VOST_UPDATE_REFERENCES=1 writes them
// anew (look at them before checking them in).
#include "FrameReadback.h"
#include "PictureSettings.h"
#include "PictureWindow.h"
#include "RealBackend.h"
#include "ShippedGame.h"
#include "engine/foundation/UserFolder.h"
#include "engine/shell/RunServices.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/application/HolmakRenderObjects.h"
#include "game/application/ScreenSimQuad.h"

#include "behaviours/EngineRegistration.h"
#include "foundation/Timer.h"
#include "foundation/VConfigVar.h"
#include "platform/Clock.h"
#include "renderer/VBuiltInMaterial.h"
#include "renderer/VEffectParam.h"
#include "renderer/VImage.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderer.h"
#include "renderer/VTexture.h"
#include "renderer/VTextureMgr.h"
#include "shell/ConfigLookup.h"
#include "shell/StartupRegistrations.h"

#include <gtest/gtest.h>


namespace
{
constexpr int32_t kWidth = 512;
constexpr int32_t kHeight = 288;
constexpr int32_t kScale = 2;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// The picture window made 16:9: this game is driven frame by frame, not run.
class GlGame : public gametest::ShippedGame
{
public:
    GlGame() : ShippedGame(64) {}

    void registerConfigVars() override
    {
        HolmakGame::registerConfigVars();
        shelltest::UsePictureWindow();
        FindConfigVar(Id("Video"), Id("WidthWindowed"))->value.i = kWidth;
        FindConfigVar(Id("Video"), Id("HeightWindowed"))->value.i = kHeight;
    }
};

// The test card, drawn over the whole low-resolution picture with the
// reference picture's effect: eight colour bars, a grey ramp, a fine
// checker and a row of coloured squares, with a white border.
class TestCardMaterial : public VBuiltInMaterial
{
public:
    TestCardMaterial() { LoadEffect("CRT Reference Shader", "crtref.fxo", "CRTRefTech"); }
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override
    {
        if (binding->name == Id("CRTRefTex"))
        {
            binding->SetTexture(Id("Screen Test Card"));
            return true;
        }
        if (binding->name == Id("Scroll"))
        {
            binding->SetFloat(0.0f);
            return true;
        }
        return VParamProvider::Provide(binding, passName, origin);
    }
};

uint32_t CardPixel(int32_t x, int32_t y)
{
    static const uint32_t kBars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00,
                                      0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
    if (x == 0 || y == 0 || x == 255 || y == 239)
    {
        return 0xFFFFFF;
    }
    if (y < 120)
    {
        return kBars[x / 32];
    }
    if (y < 160)
    {
        const uint32_t v = static_cast<uint32_t>(x);
        return (v << 16) | (v << 8) | v;
    }
    if (y < 200)
    {
        return ((x / 2 + y / 2) % 2) != 0 ? 0xFFFFFF : 0x202020;
    }
    static const uint32_t kSquares[4] = {0xE04040, 0x40E040, 0x4040E0, 0xE0E040};
    return (x % 64) < 48 ? kSquares[x / 64] : 0x000000;
}

void FillCard(VTexture* texture)
{
    int32_t pitch = 0;
    uint8_t* pixels = texture->LockPixels(&pitch);
    ASSERT_NE(pixels, nullptr);
    for (int32_t y = 0; y < 240; ++y)
    {
        auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch));
        for (int32_t x = 0; x < 256; ++x)
        {
            row[x] = 0xFF000000u | CardPixel(x, y);
        }
    }
    texture->UnlockPixels();
}

void RenderFrames(HolmakGame& game, int count)
{
    for (int i = 0; i < count; ++i)
    {
        game.AdvanceCompositeFrame();
        game.Render();
    }
}

bool IsBlack(const VImage& frame)
{
    for (int32_t y = 0; y < frame.height; ++y)
    {
        for (int32_t x = 0; x < frame.width; ++x)
        {
            const VImagePixel p = frame.GetPixel(x, y);
            if (p.red > 16 || p.green > 16 || p.blue > 16)
            {
                return false;
            }
        }
    }
    return true;
}
} // namespace

TEST(ScreenSimGlTest, ATestCardThroughTheCrtPathAndTheNoCrtPathLooksAsItShould)
{
    if (!framecheck::OffscreenVideo())
    {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    framecheck::RealBackend real;
    foundationtest::UserFolder user;
    VCoreApp::SetExiting(false);
    VCoreApp::DestroyInstance();
    platform::FreezeClock();
    gTimer.Start();
    HolmakGameHooks::Reset();
    AddStartupRegistration(&RegisterEngineComponents);
    auto* game = new GlGame();
    VCoreApp::SetStored(game);
    game->preinit();
    game->init();
    ASSERT_FALSE(game->IsStartupFailed());
    VRenderer* renderer = VRenderer::GetExisting();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->GetDevice(), nullptr);
    ASSERT_EQ(renderer->GetBackBufferWidth(), kWidth);
    ASSERT_NE(game->GetRenderObjects(), nullptr);
    EXPECT_FALSE(game->GetRenderObjects()->crtPathMissing);

    VTexture* card = VTextureMgr::GetInstance()->GetBlankTexture(256, 240, Id("Screen Test Card"));
    ASSERT_NE(card, nullptr);
    FillCard(card);
    TestCardMaterial material;
    auto* quad = new ScreenSimQuad();
    quad->BuildForTarget(256, 240);
    quad->material = &material;
    VRenderGroup* overlay = renderer->FindRenderGroup(Id("Wipe Group"));
    ASSERT_NE(overlay, nullptr);
    overlay->Add(quad);

    // The CRT path: screen and monitor over the backdrop colour.
    FindConfigVar(Id("CRT"), Id("Sim"))->value.b = true;
    FindConfigVar(HashedString::None(), Id("HighPerfMode"))->value.b = false;
    game->ApplyCrtMode();
    game->ApplyHighPerfMode();
    ASSERT_TRUE(game->IsCrtPathOn());
    // Four frames: the composite's persistence has settled by then.
    RenderFrames(*game, 4);
    VImage crt;
    ASSERT_TRUE(framecheck::ReadBackBuffer(crt, kWidth, kHeight, kScale));
    EXPECT_FALSE(IsBlack(crt));
    framecheck::CompareWithReference(crt, VOST_TEST_SOURCE_DIR, "screen_sim_crt.bmp");

    // The No-CRT path: the faded picture flat and pillar-boxed.
    FindConfigVar(Id("CRT"), Id("Sim"))->value.b = false;
    game->ApplyHighPerfMode();
    ASSERT_FALSE(game->IsCrtPathOn());
    RenderFrames(*game, 2);
    VImage flat;
    ASSERT_TRUE(framecheck::ReadBackBuffer(flat, kWidth, kHeight, kScale));
    EXPECT_FALSE(IsBlack(flat));
    framecheck::CompareWithReference(flat, VOST_TEST_SOURCE_DIR, "screen_sim_nocrt.bmp");

    renderer->RemoveFromAllRenderGroups(quad);
    delete quad;
    VTextureMgr::GetInstance()->ReleaseTexture(Id("Screen Test Card"));
    game->Exiting();
    game->Shutdown();
    shelltest::DestroyRunServices();
    platform::ThawClock();
    HolmakGameHooks::Reset();
}
