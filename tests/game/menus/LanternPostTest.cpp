// The lantern posts of both levels, through the whole game on the null
// platform (its own loop, the build's packages, a frozen clock advanced
// 1/60 s a frame). A quick start in slot 1 puts Wren at the room's post,
// which she walks into and lights; she is put elsewhere, then dies: with lives left the retry
// brings her back at the post; with none the game-over card sends her to the
// title, and "PlayGame" and slot 1's card continue the run at the post with
// fresh lives. Both need the post to write the death and the game-over
// checkpoints.
#include "ShippedGame.h"
#include "WholeProgramFixture.h"
#include "WholeProgramStart.h"

#include "engine/foundation/UserFolder.h"
#include "engine/shell/RunServices.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/flow/GameOverCardSequence.h"
#include "game/menus/HolmakTitleMenu.h"
#include "game/world/HolmakWorld.h"
#include "game/world/ProgressComponents.h"
#include "game/world/WorldComponent.h"

#include "entities/VEntity.h"
#include "entities/VRenderableComponent.h"
#include "menus/VMenuMgr.h"
#include "physics/VSpatialComponent.h"
#include "platform/Clock.h"
#include "platform/null/NullInput.h"
#include "platform/null/NullSystem.h"
#include "platform/null/NullWindow.h"
#include "renderer/VRenderableInterface.h"
#include "shell/StartupRegistrations.h"
#include "shell/VSequenceMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace
{
// Both codes go to the null input's SetKey, so the run reacts to key presses and not to direct
// calls into the menus.
constexpr uint8_t kEnter = 0x1C;
constexpr uint8_t kRight = 0xCD;
// Counted in pumped frames: 60 * 40 = 2400, which is 40 s of game time at 1/60 s a frame. All
// stages share it.
constexpr int kLimit = 60 * 40;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// One run of the test. The room is given twice, in commandLine and in map, roomX and roomY: the
// first starts the run, the others are what the room she comes back to is checked against.
struct Case
{
    const char* name;
    const char* commandLine;
    const char* map;
    int32_t roomX;
    int32_t roomY;
    float postX; // the post, and where Wren is put to touch it
    float postY;
    // Has to lie more than 24 px from postX, or the test's check that she died away from the post
    // fails.
    float awayX; // where she is when she dies
    bool gameOver;
};

// A snapshot of the player taken by Now(). While known is false the other fields are only their
// defaults and say nothing.
struct Place
{
    bool known = false;
    HashedString map;
    int32_t roomX = 0;
    int32_t roomY = 0;
    float x = 0.0f;
    float y = 0.0f;
    int32_t lives = 0;
};

// The game that plays the scenario on itself. Step(), run after each PreRender, moves through
// numbered stages and sets key countdowns; PumpMessages() turns those into held keys from the next
// frame on. The public fields are the results, read by the test once Run() has returned.
class LanternGame : public gametest::ShippedGame
{
public:
    explicit LanternGame(const Case& c) : ShippedGame(60), mCase(c)
    {
        // The quick start's checkpoints go to the slot the slot screen shows first.
        SetCurrentSaveSlot(Id("Slot1"));
    }

    bool PumpMessages() override
    {
        // The keys are set before the countdowns drop, so mHold = 2 holds Enter for exactly two
        // pumps and the third lets it go.
        platform::NullInput::Get().SetKey(kEnter, mHold > 0);
        platform::NullInput::Get().SetKey(kRight, mWalk > 0);
        mHold = mHold > 0 ? mHold - 1 : 0;
        mWalk = mWalk > 0 ? mWalk - 1 : 0;
        // The watchdog for a stage whose condition never comes true. It reports the stage it hung
        // in, and mQuit keeps it from reporting a run that has already ended.
        if (++mFrames > kLimit && !mQuit)
        {
            problem = "the run did not come back to play in time (stage " + std::to_string(mStage) + ")";
            Quit();
        }
        return ShippedGame::PumpMessages();
    }

    void PreRender() override
    {
        HolmakGame::PreRender();
        // Once the run has quit, further frames must not step the stages, or they could overwrite
        // the results.
        if (!mQuit)
        {
            Step();
        }
    }

    std::string problem;
    bool bothCheckpoints = false; // once the post is lit
    bool gameOverCard = false;
    Place died;
    Place back; // after the retry or the continue

private:
    // True when the player has control: her main renderable, the one found under the empty name,
    // is visible, no sequence is running and no menu is open. A death, a card or a title screen
    // still in progress therefore doesn't count as being back.
    bool Playing() const
    {
        VEntity* player = GetPlayerEntity();
        const VRenderableComponent* renderables =
            player != nullptr ? player->GetComponent<VRenderableComponent>() : nullptr;
        const VRenderableInterface* main =
            renderables != nullptr ? renderables->FindRenderable(HashedString::None()) : nullptr;
        const VSequenceMgr* sequences = VSequenceMgr::GetInstance();
        return main != nullptr && main->visible && sequences != nullptr && sequences->GetRunningCount() == 0 &&
               VMenuMgr::GetExisting() != nullptr && VMenuMgr::GetExisting()->stack.count == 0;
    }

    // Needs both a player with a spatial component and a world location; otherwise the Place
    // returned has known false.
    Place Now() const
    {
        Place p;
        VEntity* player = GetPlayerEntity();
        const HolmakWorld* world = HolmakWorld::Get();
        const WorldComponent* location = world != nullptr ? world->GetWorldComponent() : nullptr;
        const VSpatialComponent* spatial = player != nullptr ? player->GetComponent<VSpatialComponent>() : nullptr;
        if (spatial == nullptr || location == nullptr)
        {
            return p;
        }
        p.known = true;
        p.map = location->CurrentLoc.Map;
        p.roomX = location->CurrentLoc.RoomX;
        p.roomY = location->CurrentLoc.RoomY;
        p.x = spatial->Current.position.x;
        p.y = spatial->Current.position.y;
        const LivesComponent* lives = player->GetComponent<LivesComponent>();
        // -99 marks a player without a LivesComponent, which also fails the test's check for lives
        // above 0.
        p.lives = lives != nullptr ? lives->Lives : -99;
        return p;
    }

    // Moves the player in one jump. The velocity is cleared so that she doesn't carry her earlier
    // motion to the new spot. Without a player it does nothing.
    void Put(float x, float y)
    {
        VEntity* player = GetPlayerEntity();
        if (VSpatialComponent* spatial = player != nullptr ? player->GetComponent<VSpatialComponent>() : nullptr)
        {
            spatial->Current.position.x = x;
            spatial->Current.position.y = y;
            spatial->Current.velocity = VVec3();
            spatial->ResetHistory();
        }
    }

    static bool TitleIdle()
    {
        const VMenuMgr* menus = VMenuMgr::GetExisting();
        return menus != nullptr && dynamic_cast<const HolmakTitleMenu*>(menus->GetTopMenu()) != nullptr &&
               menus->transition == VMenuMgr::kIdle;
    }

    // Called once a frame. mInStage is raised first, so a stage sees 1 on its first frame, and
    // Next() sets it back to 0.
    void Step()
    {
        VSequenceMgr* sequences = VSequenceMgr::GetInstance();
        ++mInStage;
        // Latched, since the card has gone again by the time the run ends.
        gameOverCard = gameOverCard || sequences->Contains(Id(GameOverCardSequence::kName));
        switch (mStage)
        {
            case 0: // the quick start settles, then Wren walks into the post
                if (Playing() && mInStage > 30)
                {
                    // 16 px west of the post, so 208 for a post at 224; the 12 frames of Right
                    // then carry her into it.
                    Put(mCase.postX - 16.0f, mCase.postY);
                    mWalk = 12;
                    Next();
                }
                break;
            case 1: // lit; she walks off and falls
            {
                HashedString gameOver;
                HashedString death;
                // Asked every frame until both saves are found in the slot.
                if (!bothCheckpoints && FindCheckpointSaves(GetCurrentSaveSlot(), gameOver, death))
                {
                    bothCheckpoints = true;
                }
                if (mInStage == 60)
                {
                    // Moved a second before the kill, so that coming back at the post can't be
                    // mistaken for never having left it.
                    Put(mCase.awayX, mCase.postY);
                }
                if (mInStage == 120)
                {
                    died = Now();
                    // Set just before the kill, as the lives left decide between the retry (2) and
                    // the game over (0).
                    if (auto* lives = GetPlayerEntity()->GetComponent<LivesComponent>())
                    {
                        lives->Lives = mCase.gameOver ? 0 : 2;
                    }
                    RunConsoleLine("kill");
                    Next();
                }
                break;
            }
            case 2: // the retry, or the title and the slot screen
                if (!mCase.gameOver)
                {
                    // The 30 frames keep the moments right after the kill from passing as the
                    // return to play.
                    if (mInStage > 30 && Playing())
                    {
                        Finish();
                    }
                }
                else if (sequences->Find(Id("Three Slot")) != nullptr)
                {
                    Next();
                }
                else if (TitleIdle() && mInStage % 40 == 0)
                {
                    mHold = 2;
                }
                break;
            case 3: // slot 1's card
                // A single press; the stage ends when the slot screen's sequence has gone.
                if (mInStage == 90)
                {
                    mHold = 2;
                }
                if (mInStage > 90 && sequences->Find(Id("Three Slot")) == nullptr)
                {
                    Next();
                }
                break;
            case 4:
                if (mInStage > 30 && Playing())
                {
                    Finish();
                }
                break;
        }
    }

    // The snapshot comes before the quit, while the player is still there to be read.
    void Finish()
    {
        back = Now();
        Quit();
    }
    void Next()
    {
        ++mStage;
        mInStage = 0;
    }
    void Quit()
    {
        mQuit = true;
        platform::PostNullQuit();
    }

    Case mCase;
    int mFrames = 0;
    int mStage = 0;
    int mInStage = 0;
    int mHold = 0;
    int mWalk = 0;
    bool mQuit = false;
};

class LanternPostTest : public menustest::WholeProgramFixture<Case>
{
};

// For failure messages; a map name without text prints as "?".
std::string Describe(const Place& p)
{
    return std::string(p.map.GetText() != nullptr ? p.map.GetText() : "?") + " " + std::to_string(p.roomX) + "," +
           std::to_string(p.roomY) + " at " + std::to_string(p.x) + "," + std::to_string(p.y) + " lives " +
           std::to_string(p.lives);
}

TEST_P(LanternPostTest, WrenComesBackAtTheLitPost)
{
    const Case& c = GetParam();
    menustest::StartWholeProgramRun();
    auto* game = new LanternGame(c);
    VCoreApp::SetStored(game);
    game->Run(c.commandLine);
    // A run stopped by the frame limit never reached Finish(), so its results aren't worth
    // checking.
    ASSERT_TRUE(game->problem.empty()) << game->problem;

    EXPECT_TRUE(game->bothCheckpoints) << "the lit post wrote the death and the game-over checkpoints";
    EXPECT_EQ(game->gameOverCard, c.gameOver);
    ASSERT_TRUE(game->died.known && game->back.known);
    // More than 24 px away here and less than 16 px below can't both hold for one spot, so a
    // return to where she died fails. Market Row gives 224 - 130 = 94, the Bell Shaft 80 - 40 =
    // 40.
    EXPECT_GT(std::fabs(game->died.x - c.postX), 24.0f) << "she died away from the post: " << Describe(game->died);
    EXPECT_TRUE(game->back.map == Id(c.map) && game->back.roomX == c.roomX && game->back.roomY == c.roomY)
        << Describe(game->back);
    EXPECT_LT(std::fabs(game->back.x - c.postX), 16.0f) << "back at the post, within a tile: " << Describe(game->back);
    // In the game-over runs she died with 0, so any lives here were given back by the continue.
    EXPECT_GT(game->back.lives, 0) << "lives to go on with: " << Describe(game->back);
}

// Each post is run both ways, differing only in gameOver. The case's name becomes the test's
// suffix, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Posts, LanternPostTest,
    ::testing::Values(
        Case{"MarketRowRetry", "QuickStart \"HM_Holmak Mirrow.hdd\" Lane 1 0", "Lane", 1, 0, 224.0f, 168.0f, 130.0f,
             false},
        Case{"MarketRowContinue", "QuickStart \"HM_Holmak Mirrow.hdd\" Lane 1 0", "Lane", 1, 0, 224.0f, 168.0f,
             130.0f, true},
        Case{"BellShaftRetry", "QuickStart \"HM_Holmak Mirrow.hdd\" Basil 0 -1", "Basil", 0, -1, 40.0f, 40.0f, 80.0f,
             false},
        Case{"BellShaftContinue", "QuickStart \"HM_Holmak Mirrow.hdd\" Basil 0 -1", "Basil", 0, -1, 40.0f, 40.0f,
             80.0f, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
} // namespace
