// The shipped campaign as the player sees it: Tolvent started on the real
// backend (Mesa's GL under SDL's offscreen driver) with the built packages,
// a quick start into a room, a short run of key presses pushed as the
// system's keyboard events on fixed frames (the clock is frozen and moves
// 1/60 s a frame, so every run draws the same), and the back buffer read at
// half size at a fixed frame:
// - "campaign_lane_gate.bmp": Lane Gate with the HUD, Wren a few steps in
//   from the entry, the sign, the coins over the ledge and the Mosslings;
// - "campaign_market_row.bmp": Market Row, Wren walked up to Tilda's stall
//   (Brin, the lantern post, the stalls and torches beyond), Interact and
//   Enter pressed there;
// - "campaign_tildas_wares.bmp": the same walk, and once Tilda's dialog is
//   open, her greeting and "Shop" taken: the buy list with its prices in the
//   pane under the HUD, in the game's pixel font; read at full size with
//   no overscan (the picture pixel for pixel), counted
//   from the dialog's opening rather than from the start;
// - "campaign_warden.bmp": the Warden's Hall after Wren drops from the
//   entry ledge into the trigger: the Warden awake, the boss intro's card.
// The pictures come from quick starts into their rooms: the playthrough's
// recording goes no further than Tilda's stall, and a playback on GL would
// add the front end's and the overworld's frames to every picture.
// Tolerance: at most 1% of the pixels may differ by more than 8 in a channel
// and 0.25% by more than 48 (another GL build rounds a little differently).
// VOST_UPDATE_REFERENCES=1 writes the references anew (look at them before
// checking them in); VOST_RENDER_DUMP=<folder> keeps what was read.
#include "FrameReadback.h"
#include "engine/foundation/UserFolder.h"
#include "engine/shell/RunServices.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/flow/FlowSceneRegistration.h"
#include "game/flow/GameScriptRegistration.h"
#include "game/items/ItemsRegistration.h"
#include "game/menus/GameMenusRegistration.h"
#include "game/menus/OptionsMenusRegistration.h"
#include "game/player/PlayerRegistration.h"
#include "game/world/HolmakWorld.h"
#include "game/world/WorldComponent.h"
#include "game/world/WorldRegistration.h"

#include "behaviours/EngineRegistration.h"
#include "behaviours/VDialogConsumerComponent.h"
#include "entities/VEntity.h"
#include "foundation/Timer.h"
#include "foundation/VConfigVar.h"
#include "foundation/VStreamMgr.h"
#include "physics/VSpatialComponent.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/InputVirtual.h"
#include "platform/null/NullWindow.h"
#include "renderer/VImage.h"
#include "screens/ScreenRegistration.h"
#include "shell/ConfigLookup.h"
#include "shell/StartupRegistrations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;
constexpr int32_t kScale = 2;
constexpr int kFrameLimit = 3000;

// The keyboard's codes for the default bindings.
constexpr uint8_t kRight = 205;
constexpr uint8_t kLeft = 203;
constexpr uint8_t kInteract = 18;
constexpr uint8_t kEnter = 28;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

bool OffscreenVideo()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver != nullptr && std::string(driver) == "offscreen";
}

// A key goes down on one frame and up on another.
struct Press
{
    int down;
    int up;
    uint8_t key;
};

// Where the run starts, what is pressed and when the picture is read.
struct Scene
{
    const char* map;
    int32_t roomX;
    int32_t roomY;
    std::vector<Press> presses;
    int readFrame;
    // Where Wren is put on the first frame, in a room that has no entry of
    // its own (a quick start leaves her at the room's middle).
    bool place = false;
    float placeX = 0.0f;
    float placeY = 0.0f;
    // At 0 or more the picture is read this many frames after the player's
    // dialog opens, instead of at readFrame, and dialogPresses count from
    // there too, so a change in the walk up to the speaker moves nothing.
    int readAfterDialog = -1;
    std::vector<Press> dialogPresses;
    // The back buffer's pixels per picture pixel (1 keeps the 8-pixel text legible).
    int32_t readScale = kScale;
    // CRT.Overscan, above 0 (else the game's default). The default shows the
    // 256-wide picture a little smaller than the screen: at one back-buffer
    // pixel per game pixel that drops columns and rows of the pixel art.
    float overscan = 0.0f;
};

// What the game was at the frame of the picture.
struct Seen
{
    bool read = false;
    VImage picture;
    HashedString map;
    int32_t roomX = 0;
    int32_t roomY = 0;
    float playerX = 0.0f;
    float playerY = 0.0f;
    bool dialog = false;
    std::string dialogText;
    int32_t dialogOptions = 0;
};

class CampaignGame : public HolmakGame
{
public:
    CampaignGame(const Scene& scene, Seen& seen) : mScene(scene), mSeen(seen) {}

    VMenu* CreateTitleMenu() override { return nullptr; }

    void addStreamSources() override
    {
        if (VStreamMgr* streams = VStreamMgr::GetInstance())
        {
            streams->AddPackageSource(VOST_GAME_DIR "/Engine.vpk");
            streams->AddPackageSource(VOST_GAME_DIR "/HolFore.vpk");
        }
    }
    void registerConfigVars() override
    {
        HolmakGame::registerConfigVars();
        FindConfigVar(Id("Video"), Id("Fullscreen"))->value.b = false;
        FindConfigVar(Id("Video"), Id("WidthWindowed"))->value.i = kWidth;
        FindConfigVar(Id("Video"), Id("HeightWindowed"))->value.i = kHeight;
        // The frame stays in the back buffer after Render, to be read.
        FindConfigVar(Id("Video"), Id("DelayPresentation"))->value.b = true;
        if (mScene.overscan > 0.0f)
        {
            FindConfigVar(Id("CRT"), Id("Overscan"))->value.f = mScene.overscan;
        }
    }
    bool PumpMessages() override
    {
        ++frame;
        if (frame == 1)
        {
            platform::SetVirtualKeyboardFocus(true);
            VEntity* player = GetPlayerEntity();
            VSpatialComponent* spatial = player != nullptr ? player->GetComponent<VSpatialComponent>() : nullptr;
            if (mScene.place && spatial != nullptr)
            {
                spatial->Current.position = VVec3{mScene.placeX, mScene.placeY, 0.0f};
                spatial->ResetHistory();
            }
        }
        if (dialogOpenedAt < 0 && DialogOpen())
        {
            dialogOpenedAt = frame;
        }
        Push(mScene.presses, 0);
        if (dialogOpenedAt >= 0)
        {
            Push(mScene.dialogPresses, dialogOpenedAt);
        }
        if ((mSeen.read || frame >= kFrameLimit) && !quitPosted)
        {
            quitPosted = true;
            platform::PostNullQuit();
        }
        platform::AdvanceClock(1000000000 / 60);
        return HolmakGame::PumpMessages();
    }
    void Render() override
    {
        HolmakGame::Render();
        const int readAt = mScene.readAfterDialog < 0 ? mScene.readFrame
                           : dialogOpenedAt >= 0      ? dialogOpenedAt + mScene.readAfterDialog
                                                      : -1;
        if (frame != readAt || mSeen.read)
        {
            return;
        }
        mSeen.dialog = DialogOpen();
        if (const VDialogConsumerComponent* dialog = Dialog())
        {
            mSeen.dialogText = dialog->Text.GetText() != nullptr ? dialog->Text.GetText() : "";
            mSeen.dialogOptions = dialog->GetVisibleOptionCount();
        }
        mSeen.read = framecheck::ReadBackBuffer(mSeen.picture, kWidth, kHeight, mScene.readScale);
        HolmakWorld* world = HolmakWorld::Get();
        const WorldComponent* location = world != nullptr ? world->GetWorldComponent() : nullptr;
        if (location != nullptr)
        {
            mSeen.map = location->CurrentLoc.Map;
            mSeen.roomX = location->CurrentLoc.RoomX;
            mSeen.roomY = location->CurrentLoc.RoomY;
        }
        VEntity* player = GetPlayerEntity();
        if (VSpatialComponent* spatial = player != nullptr ? player->GetComponent<VSpatialComponent>() : nullptr)
        {
            const VVec3 at = spatial->GetPosition();
            mSeen.playerX = at.x;
            mSeen.playerY = at.y;
        }
    }

    int frame = 0;
    int dialogOpenedAt = -1;
    bool quitPosted = false;

private:
    const VDialogConsumerComponent* Dialog()
    {
        VEntity* player = GetPlayerEntity();
        return player != nullptr ? player->GetComponent<VDialogConsumerComponent>() : nullptr;
    }
    bool DialogOpen()
    {
        const VDialogConsumerComponent* dialog = Dialog();
        return dialog != nullptr && dialog->IsBusy();
    }
    // A pushed press counts for the one frame it is read in (SDL's key
    // states follow only the real keyboard), so a held key is pressed
    // again every frame.
    void Push(const std::vector<Press>& presses, int from)
    {
        for (const Press& press : presses)
        {
            if (frame >= from + press.down && frame < from + press.up)
            {
                platform::PushVirtualKey(press.key, true);
            }
            else if (frame == from + press.up)
            {
                platform::PushVirtualKey(press.key, false);
            }
        }
    }

    const Scene& mScene;
    Seen& mSeen;
};

class CampaignPicturesGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        before = std::filesystem::current_path();
        // Frozen while the null backend is current (the real one refuses).
        platform::FreezeClock();
        platform::SetBackendKind(platform::BackendKind::Real);
        VCoreApp::SetExiting(false);
        VCoreApp::DestroyInstance();
        gTimer.Start();
        HolmakGameHooks::Reset();
        ClearStartupRegistrations();
        // As the program's start does.
        AddStartupRegistration(&RegisterEngineComponents);
        AddStartupRegistration(&RegisterGameWorldComponents);
        AddStartupRegistration(&RegisterGamePlayerComponents);
        AddStartupRegistration(&RegisterGameItemsComponents);
        RegisterEngineScreens();
        InstallWorldHooks();
        InstallPlayerClasses();
        RegisterGameScripting();
        RegisterGameFlowScenes();
        InstallOptionsMenus();
        InstallGameMenus();
        // Straight into play: only the blank start-up screens.
        HolmakGameHooks::Get().queueStartupSequences = [](HolmakGame& game) { game.QueueStartupSequence(nullptr); };
    }
    void TearDown() override
    {
        platform::SetVirtualKeyboardFocus(false);
        platform::ThawClock();
        platform::SetBackendKind(platform::BackendKind::Null);
        HolmakGameHooks::Reset();
        ClearStartupRegistrations();
        std::filesystem::current_path(before);
    }
    // One run of the scene; false when start-up failed.
    bool Play(const Scene& scene, Seen& seen)
    {
        auto* game = new CampaignGame(scene, seen);
        VCoreApp::SetStored(game);
        const std::string line = std::string("QuickStart \"HM_Holmak Mirrow.hdd\" ") + scene.map + " " +
                                 std::to_string(scene.roomX) + " " + std::to_string(scene.roomY);
        game->Run(line.c_str());
        const bool failed = game->IsStartupFailed();
        shelltest::DestroyRunServices();
        return !failed;
    }

    foundationtest::UserFolder user;
    std::filesystem::path before;
};

Scene LaneGate()
{
    return Scene{"Lane", 0, 0, {{400, 440, kRight}}, 480};
}

TEST_F(CampaignPicturesGlTest, LaneGateShowsTheRoomAndTheHud)
{
    if (!OffscreenVideo())
    {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    Seen seen;
    ASSERT_TRUE(Play(LaneGate(), seen));
    ASSERT_TRUE(seen.read);
    EXPECT_EQ(seen.map, Id("Lane"));
    EXPECT_EQ(seen.roomX, 0);
    EXPECT_EQ(seen.roomY, 0);
    // Stood at the entry (24, 176) and walked 40 frames east on the street.
    EXPECT_NEAR(seen.playerX, 75.0f, 2.0f);
    EXPECT_NEAR(seen.playerY, 176.0f, 0.5f);
    framecheck::CompareWithReference(seen.picture, VOST_TEST_SOURCE_DIR, "campaign_lane_gate.bmp");
}

TEST_F(CampaignPicturesGlTest, MarketRowShowsWrenAtTildasStall)
{
    if (!OffscreenVideo())
    {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    Scene scene{"Lane", 1, 0, {{400, 432, kLeft}, {450, 456, kInteract}, {520, 526, kEnter}}, 600};
    Seen seen;
    ASSERT_TRUE(Play(scene, seen));
    ASSERT_TRUE(seen.read);
    EXPECT_EQ(seen.map, Id("Lane"));
    EXPECT_EQ(seen.roomX, 1);
    EXPECT_EQ(seen.roomY, 0);
    // From the room's middle to Tilda (80, 176).
    EXPECT_NEAR(seen.playerX, 80.0f, 2.0f);
    framecheck::CompareWithReference(seen.picture, VOST_TEST_SOURCE_DIR, "campaign_market_row.bmp");
}

TEST_F(CampaignPicturesGlTest, TildasWaresListShowsInTheDialogPanes)
{
    if (!OffscreenVideo())
    {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    // Up to Tilda and Interact; once her greeting is open, Enter takes it
    // and Enter again takes "Shop" (the first option).
    Scene scene{"Lane", 1, 0, {{400, 432, kLeft}, {450, 456, kInteract}}, -1};
    scene.readAfterDialog = 200;
    scene.dialogPresses = {{70, 76, kEnter}, {120, 126, kEnter}};
    scene.readScale = 1;
    // Pixel for pixel, so every column and row of the text is there to compare.
    scene.overscan = 1.0f;
    Seen seen;
    ASSERT_TRUE(Play(scene, seen));
    ASSERT_TRUE(seen.read) << "the dialog never opened";
    EXPECT_TRUE(seen.dialog);
    EXPECT_EQ(seen.roomX, 1);
    EXPECT_NEAR(seen.playerX, 80.0f, 2.0f);
    // The stock: herbs, the knife, lamp oil and the way back.
    EXPECT_EQ(seen.dialogOptions, 4) << seen.dialogText;
    framecheck::CompareWithReference(seen.picture, VOST_TEST_SOURCE_DIR, "campaign_tildas_wares.bmp");
}

TEST_F(CampaignPicturesGlTest, TheWardenWakesInItsHall)
{
    if (!OffscreenVideo())
    {
        GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    }
    // On the entry ledge, where the Bell Shaft's passage comes in; a step east
    // off it drops into the trigger.
    Scene scene{"Basil", 1, -1, {{400, 430, kRight}}, 640, true, 16.0f, 56.0f};
    Seen seen;
    ASSERT_TRUE(Play(scene, seen));
    ASSERT_TRUE(seen.read);
    EXPECT_EQ(seen.map, Id("Basil"));
    EXPECT_EQ(seen.roomX, 1);
    EXPECT_EQ(seen.roomY, -1);
    // Dropped from the entry ledge onto the west ledge (row 19).
    EXPECT_NEAR(seen.playerX, 61.0f, 2.0f);
    EXPECT_NEAR(seen.playerY, 144.0f, 0.5f);
    framecheck::CompareWithReference(seen.picture, VOST_TEST_SOURCE_DIR, "campaign_warden.bmp");
}
} // namespace
