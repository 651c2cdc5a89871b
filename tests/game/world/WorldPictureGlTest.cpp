// A room as the player sees it before the screen simulation: a small
// campaign built at test time (a town map with tiles on all three layers, a
// pool and two animated cells) entered by a quick start through the real
// room road, on the real backend (Mesa's GL under SDL's offscreen driver)
// with the built packages. The 256 x 240 "Clean Frame" is read back and
// compared with "world_room.bmp" beside this file (FrameReadback's
// tolerance: at most 1% of the pixels off by more than 8 in a channel,
// 0.25% by more than 48); the animated cells show their second image once
// half their period has passed. VOST_UPDATE_REFERENCES=1 writes the
// reference anew (look at it before checking it in).
#include "CampaignBuild.h"
#include "FrameReadback.h"
#include "PictureRun.h"
#include "PictureWindow.h"
#include "PicturedGame.h"
#include "engine/platform/TempFolder.h"
#include "game/world/DynWorldEntity.h"
#include "game/world/WorldEntity.h"
#include "game/world/WorldRegistration.h"

#include "platform/GraphicsDevice.h"
#include "renderer/VImage.h"
#include "renderer/VRenderTarget.h"
#include "renderer/VRenderer.h"
#include "renderer/VTexture.h"
#include "renderer/VTextureMgr.h"
#include "shell/StartupRegistrations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr int32_t kFrameWidth = 256;
constexpr int32_t kFrameHeight = 240;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// The low-resolution picture, top row first.
bool ReadCleanFrame(VImage& out)
{
    VRenderer* renderer = VRenderer::GetExisting();
    platform::GraphicsDevice* device = renderer != nullptr ? renderer->GetDevice() : nullptr;
    VTextureMgr* textures = VTextureMgr::GetExisting();
    VTexture* frame = textures != nullptr ? textures->FindTexture(Id("Clean Frame")) : nullptr;
    VRenderTarget* target = frame != nullptr ? frame->GetOwnerRenderTarget() : nullptr;
    std::vector<uint8_t> pixels;
    if (device == nullptr || target == nullptr || !device->ReadPixels(target->GetSurface(), pixels) ||
        pixels.size() < static_cast<size_t>(kFrameWidth * kFrameHeight * 4))
    {
        return false;
    }
    out.Create(kFrameWidth, kFrameHeight, 3, 24);
    for (int32_t y = 0; y < kFrameHeight; ++y)
    {
        for (int32_t x = 0; x < kFrameWidth; ++x)
        {
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * kFrameWidth + static_cast<size_t>(x)) * 4];
            out.SetPixel(x, y, 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0]);
        }
    }
    return true;
}

class RoomGame : public gametest::PicturedGame
{
public:
    // The test's own campaign may take a shipped name: it comes first.
    explicit RoomGame(std::string folder) : PicturedGame(std::move(folder)) {}

    VMenu* CreateTitleMenu() override { return nullptr; }
    void BeforeFrame() override
    {
        if (frame > 2000 || second.width > 0)
        {
            EndRun();
        }
    }
    void AfterRender() override
    {
        const float now = GetTiming().interpolatedTime;
        if (first.width == 0 && now > 0.05f && now < 0.2f)
        {
            firstTime = now;
            ReadCleanFrame(first);
            world = dynamic_cast<WorldEntity*>(GetWorldEntity()) != nullptr;
            animated = dynamic_cast<DynWorldEntity*>(GetDynWorldEntity());
            if (animated != nullptr)
            {
                animatedTiles = animated->GetCurrentBatch(1).Tiles.size();
            }
        }
        else if (first.width > 0 && second.width == 0 && now > 0.3f && now < 0.45f)
        {
            secondTime = now;
            ReadCleanFrame(second);
        }
    }

    VImage first;
    VImage second;
    float firstTime = 0.0f;
    float secondTime = 0.0f;
    bool world = false;
    DynWorldEntity* animated = nullptr;
    size_t animatedTiles = 0;

};

uint32_t Rgb(const VImage& image, int32_t x, int32_t y)
{
    const VImagePixel p = image.GetPixel(x, y);
    return (uint32_t(p.red) << 16) | (uint32_t(p.green) << 8) | p.blue;
}

TEST(WorldPictureGlTest, ARoomsTilesAreDrawnIntoTheCleanFrameAndItsAnimatedTilesMove)
{
    if (!framecheck::OffscreenVideo())
    {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    platformtest::TempFolder folder;
    std::string errors;
    ASSERT_TRUE(worldtest::BuildCampaign({VOST_TEST_SOURCE_DIR "/campaign", VOST_TEST_SOURCE_DIR "/picture"},
                                         folder.Path(), errors))
        << errors;
    gametest::PictureRun run;
    AddStartupRegistration(&RegisterGameWorldComponents);
    InstallWorldHooks();

    auto* game = new RoomGame(folder.Path("game"));
    game->SetPlayerDefinitions(VString("HK_Zudod.vdd"), VString("HK_Zuvivudo.vdd"));
    const bool failed = !run.Play(game, "QuickStart HT_Trial.hdd Town 0 0");
    VImage first;
    VImage second;
    first.Create(1, 1, 3, 24);
    second.Create(1, 1, 3, 24);
    if (game->first.width > 0)
    {
        first.Create(game->first.width, game->first.height, 3, 24);
        for (int32_t y = 0; y < first.height; ++y)
        {
            for (int32_t x = 0; x < first.width; ++x)
            {
                first.SetPixel(x, y, 0xFF000000u | Rgb(game->first, x, y));
            }
        }
    }
    const bool readSecond = game->second.width == kFrameWidth;
    uint32_t stillFirst = 0;
    uint32_t stillSecond = 0;
    uint32_t movedFirst = 0;
    uint32_t movedSecond = 0;
    // Inside the left animated cell (14, 19) and inside the pillar (8, 16),
    // below the 32 lines of the HUD strip.
    if (game->first.width == kFrameWidth && readSecond)
    {
        movedFirst = Rgb(game->first, 14 * 8 + 4, 32 + 19 * 8 + 4);
        movedSecond = Rgb(game->second, 14 * 8 + 4, 32 + 19 * 8 + 4);
        stillFirst = Rgb(game->first, 8 * 8 + 4, 32 + 16 * 8 + 4);
        stillSecond = Rgb(game->second, 8 * 8 + 4, 32 + 16 * 8 + 4);
    }
    const bool world = game->world;
    const bool animated = game->animated != nullptr;
    const size_t animatedTiles = game->animatedTiles;
    const float firstTime = game->firstTime;
    const float secondTime = game->secondTime;

    ASSERT_FALSE(failed);
    EXPECT_TRUE(world);
    EXPECT_TRUE(animated);
    EXPECT_EQ(animatedTiles, 2u);
    ASSERT_EQ(first.width, kFrameWidth) << "the room was never drawn past 0.05 s";
    ASSERT_TRUE(readSecond) << "no frame between 0.3 and 0.45 s";
    // Water (blue1) for the first quarter second, stone (blue3) after it;
    // the static pillar stays stone.
    EXPECT_EQ(movedFirst, 0x264EFFu) << "at " << firstTime << " s";
    EXPECT_EQ(movedSecond, 0xD1D9FFu) << "at " << secondTime << " s";
    EXPECT_EQ(stillFirst, 0xD1D9FFu);
    EXPECT_EQ(stillSecond, stillFirst);
    framecheck::CompareWithReference(first, VOST_TEST_SOURCE_DIR, "world_room.bmp");
}
} // namespace
