// The final pass on the OpenGL device (Mesa's software renderer on SDL's
// offscreen driver): a small path drawn into the final pass's texture, then
// turned and filtered onto the back buffer; the read-back pixels are
// compared with the expected picture and saved as a PNG beside the temp files.
#include "FinalPassScene.h"
#include "GlRendererRig.h"
#include "PngFile.h"
#include "engine/platform/TempFolder.h"

#include "foundation/VConfigVarMgr.h"
#include "foundation/VCoreApp.h"
#include "foundation/VStreamMgr.h"
#include "renderer/ColorMatrices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#if defined(VOST_TEST_HAVE_SDL)

namespace
{
using finalscene::kSize;

struct ScreenApp : VCoreApp
{
    int32_t GetScreenWidth() const override { return kSize; }
    int32_t GetScreenHeight() const override { return kSize; }
    float GetScreenBrightness() const override { return brightness; }
    float brightness = 1.0f;
};

class FinalPassGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VCoreApp::DestroyInstance(); // a bare one an earlier test's log lines made
        VCoreApp::SetStored(&app);
        if (!rig.Open(kSize, kSize))
        {
            GTEST_SKIP() << rig.error;
        }
        renderer = rig.renderer;
        // One folder per test: ctest runs the tests of this fixture side by side.
        folder = temp.Path();
        std::ofstream(folder / "__VOST_Final_Pass.fxo") << finalscene::kFinalPassEffect;
        VStreamMgr::GetInstance()->AddFolderSource(folder.string().c_str());
        InitColorMatrices();
        ClearRenderPathHooks();
        AddRenderPathHook(&EngineRenderPathHook);
    }

    void TearDown() override
    {
        scene.Release();
        rig.Close();
        VStreamMgr::DestroyInstance();
        VConfigVarMgr::DestroyInstance();
        VCoreApp::SetStored(nullptr);
    }

    std::vector<uint8_t> Draw() { return rig.DrawFrame(); }

    ScreenApp app;
    gltest::GlRendererRig rig;
    VRenderer* renderer = nullptr;
    platformtest::TempFolder temp;
    std::filesystem::path folder;
    finalscene::Scene scene;
};

uint32_t Pixel(const std::vector<uint8_t>& pixels, int x, int y)
{
    return gltest::PixelAt(pixels, kSize, x, y);
}

struct Probe
{
    int x, y;
    uint32_t colour;
};

// Centres of the four quarters and of the inset.
void ExpectPicture(const std::vector<uint8_t>& pixels, const Probe (&probes)[5])
{
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kSize * kSize * 4));
    for (const Probe& probe : probes)
    {
        EXPECT_EQ(Pixel(pixels, probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;
    }
}
} // namespace

// The scene texture: blue with a red top-right quarter; the green inset
// lands in the bottom-left eighth after the final pass.
TEST_F(FinalPassGlTest, WithoutTurnOrFilterThePictureIsCopied)
{
    finalscene::RegisterSettings(0, 0, 0.0f, 0.0f);
    scene.Build(renderer);
    const std::vector<uint8_t> pixels = Draw();
    pngfile::Write((folder.parent_path() / "vost_final_pass_plain.png").string(), pixels, kSize, kSize);
    const Probe probes[5] = {{4, 4, 0xFF0000FFu}, {12, 4, 0xFFFF0000u}, {12, 12, 0xFF0000FFu},
                             {6, 12, 0xFF0000FFu}, {2, 12, 0xFF00FF00u}};
    ExpectPicture(pixels, probes);
}

// Turned right, grey for achromatopsia at full strength, half as bright: the
// red quarter moves to the bottom right; the inset, drawn after the final
// pass, keeps its colour.
TEST_F(FinalPassGlTest, TheTurnAndTheColourFilterReachThePicture)
{
    finalscene::RegisterSettings(1, 4, 1.0f, 0.0f);
    app.brightness = 0.5f;
    scene.Build(renderer);
    const std::vector<uint8_t> pixels = Draw();
    pngfile::Write((folder.parent_path() / "vost_final_pass_turned.png").string(), pixels, kSize, kSize);
    // 0.299 / 2 of red and 0.114 / 2 of blue, as 8-bit values.
    const uint32_t redGrey = 0xFF262626u;
    const uint32_t blueGrey = 0xFF0F0F0Fu;
    const Probe probes[5] = {{4, 4, blueGrey}, {12, 4, blueGrey}, {12, 12, redGrey}, {6, 12, blueGrey},
                             {2, 12, 0xFF00FF00u}};
    ExpectPicture(pixels, probes);
}

TEST_F(FinalPassGlTest, TheFastTechniqueSkipsTheFilters)
{
    finalscene::RegisterSettings(2, 4, 1.0f, 0.0f);
    scene.Build(renderer);
    scene.finalPass->SetFastTechnique(true);
    const std::vector<uint8_t> pixels = Draw();
    // Half a turn: the red quarter goes to the bottom left, under the inset's column.
    const Probe probes[5] = {{12, 4, 0xFF0000FFu}, {4, 4, 0xFF0000FFu}, {12, 12, 0xFF0000FFu},
                             {6, 12, 0xFFFF0000u}, {2, 12, 0xFF00FF00u}};
    ExpectPicture(pixels, probes);
}

#endif
