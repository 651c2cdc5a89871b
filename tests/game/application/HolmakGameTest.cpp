// The game object: its one shared accessor and its replaced defaults.
#include "game/application/HolmakGame.h"

#include "foundation/EZNode.h"
#include "foundation/TempStringPool.h"
#include "game/application/HolmakRenderTarget.h"
#include "game/application/LowResCamera.h"
#include "renderer/RenderPath.h"
#include "renderer/VCamera.h"
#include "renderer/VRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

// Holds no game of its own: a test gets one when it first calls an accessor, and teardown removes
// it. The application pointer and the exiting flag are process-wide, so both must be put back
// between tests.
class HolmakGameTest : public ::testing::Test
{
protected:
    void SetUp() override { VCoreApp::SetExiting(false); }
    void TearDown() override
    {
        // The flag is cleared after the destroy because a test may leave it set, as
        // AccessorCreatesNothingWhileExiting does, and the next accessor call would then return
        // null.
        VCoreApp::DestroyInstance();
        VCoreApp::SetExiting(false);
        TempStringPool::DestroyInstance();
    }
};

TEST_F(HolmakGameTest, AccessorSharesTheOneApplicationPointer)
{
    HolmakGame* game = HolmakGame::GetInstance();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(HolmakGame::GetInstance(), game);
    EXPECT_EQ(VBaseGame::GetInstance(), game);
    EXPECT_EQ(VCoreApp::GetInstance(), game);
}

TEST_F(HolmakGameTest, AccessorCreatesNothingWhileExiting)
{
    VCoreApp::SetExiting(true);
    EXPECT_EQ(HolmakGame::GetInstance(), nullptr);
    EXPECT_EQ(VCoreApp::GetStored(), nullptr);
}

TEST_F(HolmakGameTest, AnotherStoredObjectIsNotTheGame)
{
    // The base accessor runs first and stores a plain VBaseGame. The game's accessor then has to
    // answer null, neither casting the wrong type nor replacing the stored object.
    VBaseGame* plain = VBaseGame::GetInstance();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(HolmakGame::GetInstance(), nullptr);
    EXPECT_EQ(VCoreApp::GetStored(), plain);
}

TEST_F(HolmakGameTest, ReplacedDefaults)
{
    HolmakGame* game = HolmakGame::GetInstance();
    ASSERT_NE(game, nullptr);
    // Reading through a base reference proves that the replacements are real overrides. A derived
    // method that merely hid the base one would still give the engine's value here.
    const VBaseGame& base = *game;
    EXPECT_FLOAT_EQ(base.GetDefaultFieldOfView(), 15.0f);
    EXPECT_TRUE(base.GetDefaultHighPerfMode());
    EXPECT_FLOAT_EQ(base.GetDefaultMusicVolume(), 0.4f);
    EXPECT_STREQ(base.GetGameFolderName(), "Tamberly Solvane Zero");
    EXPECT_STREQ(base.GetWindowTitle(), "Tamberly Solvane Zero");
    EXPECT_STREQ(base.GetLanguageListFileName(), "HolFore Language List.ini");
    EXPECT_EQ(base.GetPlinthGameId(), 4);
    EXPECT_EQ(base.GetIconResource(), 101);
    EXPECT_TRUE(base.AllowConsoleInDemoMode());
    EXPECT_FALSE(base.ShowsTitleImage());
    EXPECT_STREQ(base.GetTitleTextureName(), "title_text.dds");
    EXPECT_STREQ(base.GetCalibrationTextureName(), "calibration.dds");
    EXPECT_EQ(base.GetSpriteGroupName(), HashedString::FromText("World Sprites Group"));
    // Kept from the engine.
    EXPECT_FLOAT_EQ(base.GetDefaultVolume(), 0.7f);
    EXPECT_FLOAT_EQ(base.GetDefaultMinGameFPS(), 10.0f);
    EXPECT_STREQ(base.GetConfigFileName(), "Config.ini");
    EXPECT_FALSE(base.IsCoreApp());
}

TEST_F(HolmakGameTest, VersionTextComesFromTheVersionStore)
{
    HolmakGame* game = HolmakGame::GetInstance();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetGameVersion(), 0);
    EXPECT_STREQ(game->GetVersionText(), "1.00.0000");
    // The length passed on leaves out the terminating zero. The text is asked for before and after
    // the read, so a string cached at version 0 would fail: 42 is padded to four digits and gives
    // 1.00.0042.
    const char* text = "[GameVersion]\r\nVersion=42\r\n";
    game->GetVersionStore().ReadText(text, static_cast<int32_t>(std::strlen(text)));
    EXPECT_EQ(game->GetGameVersion(), 42);
    EXPECT_STREQ(game->GetVersionText(), "1.00.0042");
}

} // namespace

TEST_F(HolmakGameTest, TheGameHookAnswersOnlyHoltargetWithA240LineTarget)
{
    ASSERT_NE(HolmakGame::GetInstance(), nullptr);
    VRenderer* renderer = VRenderer::GetInstance();
    EZNode element;
    element.SetName(HashedString::FromText("HolTarget"));
    element.SetText(HashedString::FromText("Name"), "HolPicture");
    element.SetText(HashedString::FromText("Format"), "argb8");
    // The element is a complete HolTarget in both refused calls, so the decision must rest on the
    // name passed as the first argument.
    EXPECT_EQ(HolmakRenderPathHook(HashedString::FromText("rendertarget"), element), nullptr);
    EXPECT_EQ(HolmakRenderPathHook(HashedString::FromText("pass"), element), nullptr);
    VRenderPathAsset* made = HolmakRenderPathHook(element.GetName(), element);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->IsA(VRenderTarget::StaticTypeId()));
    auto* target = static_cast<VRenderTarget*>(made);
    EXPECT_EQ(target->GetHeight(), HolmakRenderTarget::kLines);
    EXPECT_EQ(target->GetFormat(), VRenderTarget::kFormatARGB8);
    EXPECT_EQ(target->GetName(), HashedString::FromText("HolPicture"));
    // A count of one also shows that the two refused calls registered no target.
    EXPECT_EQ(renderer->renderTargets.count, 1u);
    EXPECT_EQ(target->GetWidth(), 256);
    // A target that followed the window would become 427 by 720 here; this one must stay at 256 by
    // 240.
    target->OnResize(427, 720);
    EXPECT_EQ(target->GetWidth(), 256);
    EXPECT_EQ(target->GetHeight(), 240);
    // The fixture's teardown does not destroy the renderer, so this test has to.
    VRenderer::DestroyInstance();
}

TEST_F(HolmakGameTest, TheLowResolutionScreenAndTheMainCameraFollowTheFieldOfView)
{
    HolmakGame* game = HolmakGame::GetInstance();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetLowResWidth(), 0);
    game->UpdateFinalViewport();
    EXPECT_EQ(game->GetLowResWidth(), 256);
    EXPECT_EQ(game->GetLowResHalfWidth(), 128);
    EXPECT_FLOAT_EQ(game->GetLowResTexelStep(), 0.0078125f);
    EXPECT_EQ(game->GetCurrentSaveSlot(), HashedString::FromText("etc"));

    // Nothing to place without a camera.
    game->PlaceMainCamera(15.0f);
    struct Case
    {
        float fov;
        float distance; // cot(fov / 2): the origin's plane spans -1 to 1
    };
    // The near plane is 0.99 of the distance, capped at 1. At 90 degrees that is 0.99; at 60
    // degrees 0.99 * 1.732 is about 1.71, so 1 is used. The far plane lies 10 behind the origin,
    // for example at about 17.6 for 15 degrees.
    for (const Case& c : {Case{90.0f, 1.0f}, Case{15.0f, 7.5957541f}, Case{60.0f, 1.7320508f}, Case{2.0f, 57.289962f}})
    {
        // A new camera per case, built with near 0.01 and far 1000, keeps a placement left from
        // the previous case from passing the checks.
        game->SetCamera(new VCamera(c.fov, 1.0f, 0.01f, 1000.0f));
        game->PlaceMainCamera(c.fov);
        VCamera* camera = game->GetCamera();
        EXPECT_NEAR(camera->eye.x, -c.distance, c.distance * 1e-5f) << c.fov;
        EXPECT_FLOAT_EQ(camera->eye.y, 0.0f);
        EXPECT_FLOAT_EQ(camera->eye.z, 0.0f);
        EXPECT_NEAR(camera->nearZ, std::fmin(0.99f * c.distance, 1.0f), 1e-5f) << c.fov;
        EXPECT_NEAR(camera->farZ, c.distance + 10.0f, 1e-3f) << c.fov;
        EXPECT_TRUE(camera->dirty);
    }
}

TEST_F(HolmakGameTest, TheLowResolutionCameraKeepsTheGameScreensAspectThroughResizes)
{
    HolmakGame* game = HolmakGame::GetInstance();
    ASSERT_NE(game, nullptr);
    // Counted first because the game may already have listeners; the camera must add one while it
    // lives and take it away when the inner scope ends.
    const uint32_t before = game->GetResolutionListeners().count;
    {
        LowResCamera camera;
        EXPECT_EQ(game->GetResolutionListeners().count, before + 1);
        EXPECT_FLOAT_EQ(camera.aspect, 256.0f / 208.0f);
        EXPECT_FLOAT_EQ(camera.nearZ, 0.1f);
        EXPECT_FLOAT_EQ(camera.farZ, 100.0f);
        EXPECT_NEAR(camera.fovOrSize, 90.0f * VCamera::kDegreesToRadians, 1e-6f);
        // A wrong aspect and a cleared dirty flag make the listener do visible work. Following the
        // 1920 by 1080 window would give about 1.78 instead of 256 / 208, about 1.23.
        camera.aspect = 3.0f;
        camera.dirty = false;
        // A window of any size gives the screen's aspect back.
        for (VListener* listener : game->GetResolutionListeners())
        {
            listener->OnResize(1920, 1080);
        }
        EXPECT_FLOAT_EQ(camera.aspect, 256.0f / 208.0f);
        EXPECT_TRUE(camera.dirty);
    }
    EXPECT_EQ(game->GetResolutionListeners().count, before);
}
