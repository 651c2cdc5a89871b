// The options list as the player sees it: the engine started on the real
// backend (Mesa's GL under SDL's offscreen driver) with the built package,
// the list opened over the running loop and settled, the back buffer read
// at half size and compared with "options_menu.bmp" beside this file.
// Tolerance: at most 1% of the pixels may differ by more than 8 in a channel
// and 0.25% by more than 48 (another GL build rounds a little differently).
// VOST_UPDATE_REFERENCES=1 writes the reference anew (look at it before
// checking it in); VOST_RENDER_DUMP=<folder> keeps what was read.
#include "ScreensFixture.h"

#include "platform/Backend.h"
#include "platform/GraphicsDevice.h"
#include "renderer/VImage.h"
#include "renderer/VRenderer.h"
#include "screens/VOptionsMenu.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace screentest;

namespace
{
constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;
constexpr int32_t kScale = 2;

class RealBackend
{
public:
    RealBackend() { platform::SetBackendKind(platform::BackendKind::Real); }
    ~RealBackend() { platform::SetBackendKind(platform::BackendKind::Null); }
};

bool OffscreenVideo()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver != nullptr && std::string(driver) == "offscreen";
}

// The frame stays in the back buffer after Render, to be read before the next presents it.
class PictureGame : public ScreensGame
{
public:
    void registerConfigVars() override
    {
        ScreensGame::registerConfigVars();
        videotest::SetVideoBool("DelayPresentation", true);
    }
};

bool ReadFrame(VImage& out)
{
    VRenderer* renderer = VRenderer::GetExisting();
    platform::GraphicsDevice* device = renderer != nullptr ? renderer->GetDevice() : nullptr;
    std::vector<uint8_t> pixels;
    if (device == nullptr || !device->ReadPixels(device->GetBackBuffer(), pixels) ||
        pixels.size() < static_cast<size_t>(kWidth * kHeight * 4))
    {
        return false;
    }
    out.Create(kWidth / kScale, kHeight / kScale, 3, 24);
    for (int32_t y = 0; y < kHeight / kScale; ++y)
    {
        for (int32_t x = 0; x < kWidth / kScale; ++x)
        {
            uint32_t sum[3] = {0, 0, 0};
            for (int32_t dy = 0; dy < kScale; ++dy)
            {
                for (int32_t dx = 0; dx < kScale; ++dx)
                {
                    const size_t at = (static_cast<size_t>(y * kScale + dy) * kWidth + x * kScale + dx) * 4;
                    for (int c = 0; c < 3; ++c)
                    {
                        sum[c] += pixels[at + c];
                    }
                }
            }
            const uint32_t n = kScale * kScale;
            out.SetPixel(x, y, 0xFF000000u | ((sum[2] / n) << 16) | ((sum[1] / n) << 8) | (sum[0] / n));
        }
    }
    return true;
}

void Compare(const VImage& frame, const char* name)
{
    const std::string reference = std::string(VOST_TEST_SOURCE_DIR) + "/" + name;
    if (const char* dump = std::getenv("VOST_RENDER_DUMP"))
    {
        frame.SaveBMP((std::string(dump) + "/" + name).c_str());
    }
    if (const char* update = std::getenv("VOST_UPDATE_REFERENCES"); update != nullptr && *update == '1')
    {
        ASSERT_TRUE(frame.SaveBMP(reference.c_str()));
        return;
    }
    std::ifstream in(reference, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    VImage expected;
    ASSERT_TRUE(expected.LoadBMPFromMemory(bytes.data(), bytes.size())) << reference;
    ASSERT_EQ(expected.width, frame.width);
    ASSERT_EQ(expected.height, frame.height);
    int32_t off = 0;
    int32_t far = 0;
    for (int32_t y = 0; y < frame.height; ++y)
    {
        for (int32_t x = 0; x < frame.width; ++x)
        {
            const VImagePixel a = frame.GetPixel(x, y);
            const VImagePixel b = expected.GetPixel(x, y);
            const int32_t d =
                std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
            off += d > 8 ? 1 : 0;
            far += d > 48 ? 1 : 0;
        }
    }
    const int32_t total = frame.width * frame.height;
    EXPECT_LE(off, total / 100) << name << ": " << off << " pixels differ";
    EXPECT_LE(far, total / 400) << name << ": " << far << " pixels differ much";
}

// Pixels brighter than the dimmed game behind: the menu's own text.
int32_t BrightPixels(const VImage& frame)
{
    int32_t n = 0;
    for (int32_t y = 0; y < frame.height; ++y)
    {
        for (int32_t x = 0; x < frame.width; ++x)
        {
            const VImagePixel p = frame.GetPixel(x, y);
            n += (p.red > 150 && p.green > 150 && p.blue > 150) ? 1 : 0;
        }
    }
    return n;
}

class OptionsMenuGlTest : public ::testing::Test
{
};

TEST_F(OptionsMenuGlTest, TheOptionsListLooksAsItShould)
{
    if (!OffscreenVideo())
    {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    RealBackend real;
    shelltest::ShellEnvironment env;
    auto* game = new PictureGame();
    VCoreApp::DestroyInstance();
    VCoreApp::SetStored(game);
    game->preinit();
    shelltest::PassThrottle(*game);
    ASSERT_FALSE(game->IsStartupFailed());
    VRenderer* renderer = VRenderer::GetExisting();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->GetDevice(), nullptr);
    ASSERT_EQ(renderer->GetBackBufferWidth(), kWidth);
    game->ApplyFrameRates(0.0f, 64.0f, 0.0f, 64.0f);

    auto* menu = new VOptionsMenu();
    menu->Build();
    ASSERT_TRUE(VMenuMgr::GetInstance()->OpenMenu(menu));
    auto frame = [&]
    {
        shelltest::Frame(*game, 1.0 / 64.0);
        for (int32_t i = 0; i < game->GetTiming().stepCount; ++i)
        {
            game->FixedTick();
        }
        game->Update();
        game->Render();
    };
    for (int i = 0; i < 30; ++i)
    {
        frame();
    }
    ASSERT_EQ(VMenuMgr::GetInstance()->GetTopMenu(), menu);
    // The second item, so the picture shows a selected and an unselected row.
    platform::NullInput::Get().Reset();
    menu->selected = 1;
    frame();
    VImage picture;
    ASSERT_TRUE(ReadFrame(picture));
    EXPECT_GT(BrightPixels(picture), 40) << "the selected item's text is drawn";
    Compare(picture, "options_menu.bmp");

    game->Exiting();
    game->Shutdown();
}
} // namespace
