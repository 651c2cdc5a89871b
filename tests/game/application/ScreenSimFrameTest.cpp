// Where the render set-up and the frame hooks meet: the music object and the
// shaky camera's noise the set-up makes, the menu listener it installs, and
// the parity and camera-effects amount the frame hook hands the materials
// every frame.
#include "ScreenSimFixture.h"

#include "game/application/MonitorMaterial.h"
#include "game/application/NtscLut.h"
#include "game/application/NtscPaletteFile.h"

#include "audio/VSound.h"
#include "foundation/VNoise.h"
#include "menus/VMenu.h"
#include "renderer/VCamera.h"
#include "renderer/VTexture.h"
#include "renderer/VTextureMgr.h"

#include <cstring>

#include <set>

namespace
{
// A menu whose effects amount is full.
class FullEffectsMenu : public VMenu
{
public:
    float EffectsAmount() const override { return 1.0f; }
};

class ScreenSimFrameTest : public ScreenSimGameTest
{
protected:
    // One rendered frame: the frame hook, then the picture.
    void RenderFrame()
    {
        game->Update();
        game->Render();
    }
    // Opens a menu and lets the manager take it in.
    void OpenMenu()
    {
        VMenuMgr* menus = VMenuMgr::GetInstance();
        ASSERT_TRUE(menus->OpenMenu(new FullEffectsMenu()));
        menus->Update(mNow += 1.0f);
        menus->Update(mNow += 1.0f);
        ASSERT_EQ(menus->stack.count, 1u);
    }
    float mNow = 1000.0f;
};
} // namespace

TEST_F(ScreenSimFrameTest, TheRenderSetUpMakesTheMusicObjectAndTheTeardownGivesItBack)
{
    Start();
    VAudioMgr* audio = VAudioMgr::GetExisting();
    ASSERT_NE(audio, nullptr);
    VSound* music = game->GetMultiSynth();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(audio->FindSound(Id("MultiSynth")), music);
    // The frame hook ducks the voice the set-up made, not another one.
    EXPECT_EQ(game->CreateMusicObject(), music);
    game->DestroyRenderObjects();
    EXPECT_EQ(game->GetMultiSynth(), nullptr);
    EXPECT_EQ(audio->FindSound(Id("MultiSynth")), nullptr);
}

TEST_F(ScreenSimFrameTest, TheShakyCameraDrivesTheRenderSetUpsNoise)
{
    Start();
    HolmakRenderObjects* objects = game->GetRenderObjects();
    std::set<VNoise*> distinct;
    for (int32_t i = 0; i < HolmakGame::kShakyNoiseCount; ++i)
    {
        ASSERT_NE(objects->noise[i], nullptr) << i;
        EXPECT_EQ(game->GetShakyNoise(i), objects->noise[i]) << i;
        distinct.insert(objects->noise[i]);
        objects->noise[i]->SetSpeed(9.0f);
    }
    EXPECT_EQ(distinct.size(), 3u);
    ASSERT_NE(game->GetCamera(), nullptr);
    SetFloat("CRT", "ShakyCamSpeed", 0.4f);
    // The forced step of a menu change sets the speed of every generator.
    game->ShakyCamStep(true);
    for (int32_t i = 0; i < HolmakGame::kShakyNoiseCount; ++i)
    {
        EXPECT_FLOAT_EQ(objects->noise[i]->GetSpeed(), 0.4f) << i;
    }
    // Given back with the render objects: nothing left to shake by.
    game->DestroyRenderObjects();
    for (int32_t i = 0; i < HolmakGame::kShakyNoiseCount; ++i)
    {
        EXPECT_EQ(game->GetShakyNoise(i), nullptr) << i;
    }
    game->ShakyCamStep(true);
}

TEST_F(ScreenSimFrameTest, TheMenuListenerIsTheFrameHooksAloneAndShakesTheCamera)
{
    Start();
    VMenuMgr* menus = VMenuMgr::GetInstance();
    ASSERT_EQ(menus->openListeners.count, 1u);
    ASSERT_EQ(menus->appliedListeners.count, 1u);
    EXPECT_EQ(menus->openListeners[0], &HolmakGame::OnMenuStackChanged);
    EXPECT_EQ(menus->appliedListeners[0], &HolmakGame::OnMenuStackChanged);
    // A second set-up, as after a teardown, does not add a second entry.
    game->DestroyRenderObjects();
    game->CreateRenderObjects();
    EXPECT_EQ(menus->openListeners.count, 1u);
    EXPECT_EQ(menus->appliedListeners.count, 1u);

    SetBool("CRT", "Sim", true);
    SetBool(nullptr, "HighPerfMode", false);
    for (int32_t i = 0; i < HolmakGame::kShakyNoiseCount; ++i)
    {
        game->GetShakyNoise(i)->SetSpeed(9.0f);
    }
    OpenMenu();
    // The opening menu reached the shaky camera through the listener.
    EXPECT_FLOAT_EQ(game->GetShakyNoise(0)->GetSpeed(), ReadConfigFloat(Id("CRT"), Id("ShakyCamSpeed"), 0.0f));
    EXPECT_TRUE(PassVisible("Camera Effects Pass"));
}

TEST_F(ScreenSimFrameTest, TheParityAlternatesOncePerRenderedFrame)
{
    Start();
    HolmakRenderObjects* objects = game->GetRenderObjects();
    auto* pass = VRenderer::GetExisting()->FindPass<VRenderPass_SetTarget>(Id("Composite Pass"));
    ASSERT_NE(pass, nullptr);
    std::vector<bool> parities;
    for (int frame = 0; frame < 6; ++frame)
    {
        if (frame == 3)
        {
            // Menu changes call the listener, which must not turn the ping-pong.
            OpenMenu();
        }
        RenderFrame();
        const bool parity = game->GetFrameParity();
        parities.push_back(parity);
        EXPECT_EQ(objects->compositeMaterial->parity, parity) << frame;
        EXPECT_EQ(objects->screenMaterial->parity, parity) << frame;
        EXPECT_EQ(objects->monitorMaterial->parity, parity) << frame;
        ASSERT_NE(pass->target, nullptr) << frame;
        EXPECT_STREQ(pass->target->GetName().GetText(), parity ? "Composite Frame 2" : "Composite Frame 1") << frame;
        // The screen shows the frame being written, the composite reads the other.
        EXPECT_EQ(Ask(*objects->screenMaterial, "compFrameMap").texture, pass->target->GetName()) << frame;
        EXPECT_NE(Ask(*objects->compositeMaterial, "prevFrameMap").texture, pass->target->GetName()) << frame;
    }
    EXPECT_EQ(parities, (std::vector<bool>{false, true, false, true, false, true}));
}

TEST_F(ScreenSimFrameTest, TheCameraEffectsMaterialFollowsTheAmountTheFrameHookSet)
{
    Start();
    SetBool("CRT", "Sim", true);
    SetBool(nullptr, "HighPerfMode", false);
    SetFloat("CRT", "CameraEffects", 0.6f);
    SetFloat("CRT", "GrainIntensity", 0.5f);
    CameraEffectsMaterial* material = game->GetRenderObjects()->cameraEffectsMaterial;
    ASSERT_NE(material, nullptr);

    // Nothing up: no treatment.
    RenderFrame();
    EXPECT_FLOAT_EQ(game->GetCameraEffectsAmount(), 0.0f);
    EXPECT_FLOAT_EQ(Ask(*material, "FilmGrainIntensity").f, 0.0f);

    OpenMenu();
    RenderFrame();
    EXPECT_NEAR(game->GetCameraEffectsAmount(), 0.6f, 1e-6f);
    EXPECT_NEAR(Ask(*material, "FilmGrainIntensity").f, 0.5f * 0.6f, 1e-6f);
    EXPECT_TRUE(PassVisible("Camera Effects Pass"));

    // The material keeps the frame's amount until the next frame takes it again.
    FindConfigVar(Id("CRT"), Id("CameraEffects"))->value.f = 0.2f;
    EXPECT_NEAR(Ask(*material, "FilmGrainIntensity").f, 0.5f * 0.6f, 1e-6f);
    RenderFrame();
    EXPECT_NEAR(game->GetCameraEffectsAmount(), 0.2f, 1e-6f);
    EXPECT_NEAR(Ask(*material, "FilmGrainIntensity").f, 0.5f * 0.2f, 1e-6f);

    // A settings change takes the amount at once, for the pass and the material.
    SetBool("CRT", "ForceCameraEffects", true);
    VMenuMgr::GetInstance()->DestroyAll();
    HolmakGame::UpdateCameraEffectsPass();
    EXPECT_NEAR(game->GetCameraEffectsAmount(), 0.2f, 1e-6f);
    SetBool("CRT", "Sim", false);
    HolmakGame::UpdateCameraEffectsPass();
    EXPECT_FLOAT_EQ(game->GetCameraEffectsAmount(), 0.0f);
    EXPECT_FLOAT_EQ(Ask(*material, "FilmGrainIntensity").f, 0.0f);
    EXPECT_FALSE(PassVisible("Camera Effects Pass"));
}

TEST_F(ScreenSimFrameTest, TheCrtPicturesTexturesAreMadeWhenTheCrtPathFirstDrawsThem)
{
    Start();
    // The first frame comes before the CRT mode is applied: nothing of the tube is drawn.
    RenderFrame();
    VTextureMgr* textures = VTextureMgr::GetExisting();
    ASSERT_NE(textures, nullptr);
    const struct
    {
        const char* name;
        bool drawnByTheTube;
    } cases[] = {{"NTSC_LUT_Texture", true},
                 {"NTSCHackTex", true},
                 {"CRT Reference Texture", false},
                 {"Tuner Texture (Back)", false},
                 {"Tuner Texture (Ball)", false}};
    for (const auto& c : cases)
    {
        EXPECT_GT(textures->GetCount(Id(c.name)), 0) << c.name << " is registered";
        EXPECT_TRUE(textures->IsWaitingForFirstUse(Id(c.name))) << c.name << " is not made before it is drawn";
    }

    SetBool("CRT", "Sim", true);
    SetBool(nullptr, "HighPerfMode", false);
    game->ApplyHighPerfMode();
    game->ApplyCrtMode();
    ASSERT_TRUE(PassVisible("NTSC Pass"));
    RenderFrame();
    for (const auto& c : cases)
    {
        EXPECT_EQ(textures->IsWaitingForFirstUse(Id(c.name)), !c.drawnByTheTube) << c.name;
    }

    // The table made at first use is the one the settings give.
    VTexture* table = textures->FindTexture(Id("NTSC_LUT_Texture"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->width, kNtscLutWidth);
    NtscPalette palette;
    GenerateNtscPalette(palette, 5.1831856f, 1.75f, 1.0f);
    std::vector<uint32_t> expected;
    BuildNtscLutTexels(NtscPaletteFile::Load("nes_palette_w_trans.pal"), palette, expected);
    int32_t pitch = 0;
    const uint8_t* bits = table->LockPixels(&pitch);
    ASSERT_NE(bits, nullptr);
    std::vector<uint32_t> row(kNtscLutWidth);
    for (int32_t y = 0; y < kNtscLutHeight; ++y)
    {
        std::memcpy(row.data(), bits + static_cast<size_t>(y) * static_cast<size_t>(pitch), kNtscLutWidth * 4);
        EXPECT_TRUE(std::equal(row.begin(), row.end(), expected.begin() + y * kNtscLutWidth)) << "row " << y;
    }
    table->UnlockPixels();
}
