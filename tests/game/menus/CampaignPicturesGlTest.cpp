// The shipped campaign as the player sees it, on the real backend (Mesa's GL
// under SDL's offscreen driver) with the built packages, the back buffer read
// at fixed frames.
// From the playthrough (Playthrough.vir played back from a new game as a
// player starts it: Enter on the title's prompt, "PlayGame" and the first
// empty card), each picture counted from the frame a moment of the run first
// holds, so an earlier change of the recording moves nothing:
// - "campaign_lane_gate.bmp": Lane Gate with the HUD, Wren a few steps in
//   from the entry, once the level's title card has gone;
// - "campaign_market_row.bmp": Market Row, Wren at Tilda's stall (Brin, the
//   lantern post, the stalls and torches beyond) with her greeting open;
// - "campaign_tildas_wares.bmp": "Buy" taken: the buy list with its prices
//   in the pane under the HUD, in the game's pixel font; read at full size
//   with no overscan (the picture pixel for pixel).
// Only the few frames before each picture are drawn (the CRT's glow carries
// the last frames into the next); the others are stepped whole and their
// draw discarded, so the run costs little more than on the null platform.
// From a quick start, as the recording does not reach the Keep yet:
// - "campaign_warden.bmp": the Warden's Hall after Wren drops from the
//   entry ledge into the trigger: the Warden awake, the boss intro's card.
// Tolerance: at most 1% of the pixels may differ by more than 8 in a channel
// and 0.25% by more than 48 (another GL build rounds a little differently).
// VOST_UPDATE_REFERENCES=1 writes the references anew (look at them before
// checking them in); VOST_RENDER_DUMP=<folder> keeps what was read.
#include "FrameReadback.h"
#include "PictureRun.h"
#include "PictureWindow.h"
#include "PicturedGame.h"
#include "ScreenKeys.h"
#include "game/application/HolmakGameHooks.h"
#include "game/menus/HolmakTitleMenu.h"
#include "game/menus/TolventInstall.h"
#include "game/world/HolmakWorld.h"
#include "game/world/WorldComponent.h"

#include "behaviours/VDialogConsumerComponent.h"
#include "entities/VDataComponent.h"
#include "entities/VEntity.h"
#include "foundation/VConfigVar.h"
#include "input/VInputRecorder.h"
#include "physics/VSpatialComponent.h"
#include "platform/InputVirtual.h"
#include "renderer/VImage.h"
#include "shell/ConfigLookup.h"
#include "shell/VSequenceMgr.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace
{
using namespace menustest;

constexpr int kFrameLimit = 6000;
// Frames drawn before a picture: the CRT's glow keeps 0.6 of the last frame,
// so after this many nothing older shows.
constexpr int kWarmUp = 16;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// What the game was at a frame: where and how Wren stood, the open dialog.
struct Seen
{
    bool read = false;
    VImage picture;
    HashedString map;
    int32_t roomX = 0;
    int32_t roomY = 0;
    float playerX = 0.0f;
    float playerY = 0.0f;
    int32_t coins = -1;
    bool dialog = false;
    std::string dialogText;
    int32_t dialogOptions = 0;
};

void Look(HolmakGame& game, Seen& seen)
{
    HolmakWorld* world = HolmakWorld::Get();
    if (const WorldComponent* location = world != nullptr ? world->GetWorldComponent() : nullptr)
    {
        seen.map = location->CurrentLoc.Map;
        seen.roomX = location->CurrentLoc.RoomX;
        seen.roomY = location->CurrentLoc.RoomY;
    }
    VEntity* player = game.GetPlayerEntity();
    if (player == nullptr)
    {
        return;
    }
    if (const VSpatialComponent* spatial = player->GetComponent<VSpatialComponent>())
    {
        seen.playerX = spatial->Current.position.x;
        seen.playerY = spatial->Current.position.y;
    }
    VDatum coins;
    VDataComponent* data = player->GetComponent<VDataComponent>();
    seen.coins = data != nullptr && data->GetDatum(Id("Coins"), coins) ? coins.AsInt() : -1;
    if (const VDialogConsumerComponent* dialog = player->GetComponent<VDialogConsumerComponent>())
    {
        seen.dialog = dialog->IsBusy();
        seen.dialogText = dialog->Text.GetText() != nullptr ? dialog->Text.GetText() : "";
        seen.dialogOptions = dialog->HasOptions() ? dialog->GetVisibleOptionCount() : 0;
    }
}

bool SequenceRunning(const char* name)
{
    VSequenceMgr* sequences = VSequenceMgr::GetInstance();
    return sequences != nullptr && sequences->Find(Id(name)) != nullptr;
}

// ---------------------------------------------------------------------------
// The playthrough's pictures.

// The moment of the run a picture is counted from: the frame it first holds.
enum class Moment
{
    kLaneGateInPlay,   // in Lane Gate, Wren walked a few steps in from the entry (24, 176)
    kTildaGreets,      // in Market Row, the greeting open with its choices (typed out a moment later)
    kTildasWaresShown, // her stock listed: three wares and the way back
    kWardenAwake,      // the Warden's Hall with the boss intro running
};

bool Holds(Moment moment, const Seen& now)
{
    switch (moment)
    {
    case Moment::kLaneGateInPlay:
        return now.map == Id("Lane") && now.roomX == 0 && now.roomY == 0 && now.playerX >= 40.0f;
    case Moment::kTildaGreets:
        return now.map == Id("Lane") && now.roomX == 1 && now.dialog && now.dialogOptions > 0 &&
               now.dialogOptions != 4;
    case Moment::kTildasWaresShown:
        return now.map == Id("Lane") && now.roomX == 1 && now.dialog && now.dialogOptions == 4;
    case Moment::kWardenAwake:
        return now.map == Id("Basil") && now.roomX == 1 && now.roomY == -1 && SequenceRunning("The Boss Intro");
    }
    return false;
}

struct Shot
{
    Moment moment = Moment::kLaneGateInPlay;
    int after = kWarmUp; // frames after the moment's first frame, at least kWarmUp
    // The back buffer's pixels per picture pixel (1 keeps the 8-pixel text legible).
    int32_t readScale = framecheck::kPictureScale;
    // CRT.Overscan for the shot's frames, above 0 (else the game's default).
    // The default shows the 256-wide picture a little smaller than the
    // screen: at one back-buffer pixel per game pixel that drops columns and
    // rows of the pixel art.
    float overscan = 0.0f;
    int momentFrame = -1;
    Seen seen;
};

// The playthrough on GL: the front end's Enter as the system's key events,
// the recording played from the new game's first frame of control (as the
// null playthrough does), the shots read in their order.
class PlaythroughPictures : public gametest::PicturedGame
{
public:
    explicit PlaythroughPictures(std::deque<Shot>& wanted)
        : PicturedGame(std::string(), 60), shots(wanted)
    {
    }

    void BeforeFrame() override
    {
        if (frame == 1)
        {
            platform::SetVirtualKeyboardFocus(true);
            defaultOverscan = FindConfigVar(Id("CRT"), Id("Overscan"))->value.f;
        }
        if (mEnterUntil >= frame)
        {
            platform::PushVirtualKey(kEnter, mEnterUntil > frame);
        }
        if (!mPlaying)
        {
            StartFromTheFrontEnd();
        }
        else if (mNext < shots.size())
        {
            Shot& shot = shots[mNext];
            Seen now;
            Look(*this, now);
            if (shot.momentFrame < 0 && Holds(shot.moment, now))
            {
                shot.momentFrame = frame;
                FindConfigVar(Id("CRT"), Id("Overscan"))->value.f =
                    shot.overscan > 0.0f ? shot.overscan : defaultOverscan;
            }
        }
        if (mNext >= shots.size() || frame >= kFrameLimit)
        {
            EndRun();
        }
    }

    bool DrawsFrame() const override
    {
        return mNext < shots.size() && shots[mNext].momentFrame >= 0 &&
               frame >= shots[mNext].momentFrame + shots[mNext].after - kWarmUp;
    }

    void AfterRender() override
    {
        if (mNext >= shots.size())
        {
            return;
        }
        Shot& shot = shots[mNext];
        if (shot.momentFrame >= 0 && frame == shot.momentFrame + shot.after)
        {
            Look(*this, shot.seen);
            shot.seen.read = framecheck::ReadBackBuffer(shot.seen.picture, framecheck::kPictureWidth,
                                                        framecheck::kPictureHeight, shot.readScale);
            ++mNext;
        }
    }

    bool recordingRead = false;

private:
    void StartFromTheFrontEnd()
    {
        if (mEnterUntil + 20 < frame && !FrontEndAsks().empty())
        {
            // Held two frames, as a player's press.
            mEnterUntil = frame + 2;
            mAskedSlot = mAskedSlot || FrontEndAsks() == "slot";
            platform::PushVirtualKey(kEnter, true);
            return;
        }
        if (!mAskedSlot || Showing() != "play" || IsMenuOpen() || SequenceRunning("Level Title Card") ||
            SequenceRunning("Level Intro"))
        {
            return;
        }
        VInputRecorder* recorder = VInputRecorder::GetInstance();
        if (recorder == nullptr)
        {
            EndRun();
            return;
        }
        recorder->step = GetTiming().recordingStep;
        recordingRead = recorder->LoadFromFile(VOST_TEST_SOURCE_DIR "/Playthrough.vir");
        recorder->TogglePlayback();
        mPlaying = true;
    }

    std::deque<Shot>& shots;
    float defaultOverscan = 0.0f;
    size_t mNext = 0;
    int mEnterUntil = -100;
    bool mAskedSlot = false;
    bool mPlaying = false;
};

struct Playback
{
    bool ran = false;
    bool startupFailed = true;
    bool recordingRead = false;
    std::deque<Shot> shots;
};

// One playback for every playthrough picture of the process.
const Playback& ThePlayback()
{
    static Playback playback;
    if (playback.ran)
    {
        return playback;
    }
    playback.ran = true;
    const auto want = [](Moment moment, int after, int32_t readScale = framecheck::kPictureScale,
                         float overscan = 0.0f)
    {
        Shot& shot = playback.shots.emplace_back();
        shot.moment = moment;
        shot.after = after;
        shot.readScale = readScale;
        shot.overscan = overscan;
    };
    want(Moment::kLaneGateInPlay, kWarmUp);
    want(Moment::kTildaGreets, 120);
    want(Moment::kTildasWaresShown, kWarmUp, 1, 1.0f);
    gametest::PictureRun run;
    InstallTolvent();
    // Only the blank start-up screens, then the title.
    HolmakGameHooks::Get().queueStartupSequences = [](HolmakGame& game) { game.QueueStartupSequence(nullptr); };
    HolmakTitleMenu::ResetAttractRotation();
    auto* game = new PlaythroughPictures(playback.shots);
    playback.startupFailed = !run.Play(game);
    playback.recordingRead = game->recordingRead;
    return playback;
}

const Seen& Picture(Moment moment)
{
    static const Seen none;
    for (const Shot& shot : ThePlayback().shots)
    {
        if (shot.moment == moment)
        {
            return shot.seen;
        }
    }
    return none;
}

class CampaignPicturesGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!framecheck::OffscreenVideo())
        {
            GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
        }
    }
    static void ExpectPlayedBack()
    {
        ASSERT_FALSE(ThePlayback().startupFailed);
        ASSERT_TRUE(ThePlayback().recordingRead) << "Playthrough.vir";
    }
};

TEST_F(CampaignPicturesGlTest, LaneGateShowsTheRoomAndTheHud)
{
    ASSERT_NO_FATAL_FAILURE(ExpectPlayedBack());
    const Seen& seen = Picture(Moment::kLaneGateInPlay);
    ASSERT_TRUE(seen.read) << "the playthrough never reached Lane Gate in play";
    EXPECT_EQ(seen.map, Id("Lane"));
    EXPECT_EQ(seen.roomX, 0);
    EXPECT_EQ(seen.roomY, 0);
    EXPECT_EQ(seen.coins, 0) << "before the ledge's coins";
    framecheck::CompareWithReference(seen.picture, VOST_TEST_SOURCE_DIR, "campaign_lane_gate.bmp");
}

TEST_F(CampaignPicturesGlTest, MarketRowShowsWrenAtTildasStall)
{
    ASSERT_NO_FATAL_FAILURE(ExpectPlayedBack());
    const Seen& seen = Picture(Moment::kTildaGreets);
    ASSERT_TRUE(seen.read) << "Tilda's greeting never opened";
    EXPECT_EQ(seen.map, Id("Lane"));
    EXPECT_EQ(seen.roomX, 1);
    EXPECT_EQ(seen.roomY, 0);
    // Walked up to her stall with the lane's four coins, as the null playback does.
    EXPECT_NEAR(seen.playerX, 60.0f, 2.0f);
    EXPECT_EQ(seen.coins, 4);
    EXPECT_TRUE(seen.dialog);
    framecheck::CompareWithReference(seen.picture, VOST_TEST_SOURCE_DIR, "campaign_market_row.bmp");
}

TEST_F(CampaignPicturesGlTest, TildasWaresListShowsInTheDialogPanes)
{
    ASSERT_NO_FATAL_FAILURE(ExpectPlayedBack());
    const Seen& seen = Picture(Moment::kTildasWaresShown);
    ASSERT_TRUE(seen.read) << "Tilda's wares were never listed";
    EXPECT_TRUE(seen.dialog);
    EXPECT_EQ(seen.roomX, 1);
    EXPECT_NEAR(seen.playerX, 60.0f, 2.0f);
    // The stock: herbs, the knife, lamp oil and the way back; nothing bought yet.
    EXPECT_EQ(seen.dialogOptions, 4) << seen.dialogText;
    EXPECT_EQ(seen.coins, 4);
    framecheck::CompareWithReference(seen.picture, VOST_TEST_SOURCE_DIR, "campaign_tildas_wares.bmp");
}

// ---------------------------------------------------------------------------
// The quick start's picture. Once the playthrough reaches the Warden, its
// shot is {Moment::kWardenAwake, <frames>} in ThePlayback() and this test
// reads it from there, like the pictures above.

// A key goes down on one frame and up on another.
struct Press
{
    int down;
    int up;
    uint8_t key;
};

struct Scene
{
    const char* map;
    int32_t roomX;
    int32_t roomY;
    std::vector<Press> presses;
    int readFrame;
    // Where Wren is put on the first frame (a quick start leaves her at the
    // room's middle).
    float placeX;
    float placeY;
};

class QuickStartPicture : public gametest::PicturedGame
{
public:
    QuickStartPicture(const Scene& scene, Seen& seen) : PicturedGame(std::string(), 60), mScene(scene), mSeen(seen) {}

    VMenu* CreateTitleMenu() override { return nullptr; }

    void BeforeFrame() override
    {
        if (frame == 1)
        {
            platform::SetVirtualKeyboardFocus(true);
            VEntity* player = GetPlayerEntity();
            if (VSpatialComponent* spatial = player != nullptr ? player->GetComponent<VSpatialComponent>() : nullptr)
            {
                spatial->Current.position = VVec3{mScene.placeX, mScene.placeY, 0.0f};
                spatial->ResetHistory();
            }
        }
        // A pushed press counts for the one frame it is read in (SDL's key
        // states follow only the real keyboard), so a held key is pressed
        // again every frame.
        for (const Press& press : mScene.presses)
        {
            if (frame >= press.down && frame < press.up)
            {
                platform::PushVirtualKey(press.key, true);
            }
            else if (frame == press.up)
            {
                platform::PushVirtualKey(press.key, false);
            }
        }
        if (mSeen.read || frame >= kFrameLimit)
        {
            EndRun();
        }
    }
    void AfterRender() override
    {
        if (frame == mScene.readFrame && !mSeen.read)
        {
            Look(*this, mSeen);
            mSeen.read = ReadPicture(mSeen.picture);
        }
    }

private:
    const Scene& mScene;
    Seen& mSeen;
};

bool PlayQuickStart(const Scene& scene, Seen& seen)
{
    gametest::PictureRun run;
    InstallTolvent();
    // Straight into play: only the blank start-up screens.
    HolmakGameHooks::Get().queueStartupSequences = [](HolmakGame& game) { game.QueueStartupSequence(nullptr); };
    return run.Play(new QuickStartPicture(scene, seen), std::string("QuickStart \"HM_Holmak Mirrow.hdd\" ") +
                                                            scene.map + " " + std::to_string(scene.roomX) + " " +
                                                            std::to_string(scene.roomY));
}

TEST_F(CampaignPicturesGlTest, TheWardenWakesInItsHall)
{
    // On the entry ledge, where the Bell Shaft's passage comes in; a step east
    // off it drops into the trigger.
    const Scene scene{"Basil", 1, -1, {{400, 430, kRight}}, 640, 16.0f, 56.0f};
    Seen seen;
    ASSERT_TRUE(PlayQuickStart(scene, seen));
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
