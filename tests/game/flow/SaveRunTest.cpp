// A run saved and continued through the game's run loop on the null platform,
// in a one-room campaign built with the world tools: the first start opens
// the slot screen, picks the empty first slot for a new game, gathers coins,
// reaches the room's checkpoint (which writes the slot's save), walks on and
// quits. The second start picks the same slot, which now holds the run:
// "continue" puts the player back where the checkpoint was taken, with the
// coins and lives it had then. A first run may instead be its own process
// that waits after the checkpoint until a SIGTERM ends it.
#include "ShippedGame.h"
#include "engine/foundation/UserFolder.h"
#include "engine/platform/TempFolder.h"
#include "engine/shell/RunServices.h"
#include "game/application/HolmakComponentFactory.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/flow/FlowSceneRegistration.h"
#include "game/flow/GameScriptRegistration.h"
#include "game/flow/ThreeSlotScreen.h"
#include "game/player/PlayerRegistration.h"
#include "game/world/CampaignBuild.h"
#include "game/world/HolmakWorld.h"
#include "game/world/ProgressComponents.h"
#include "game/world/WorldComponent.h"
#include "game/world/WorldRegistration.h"

#include "behaviours/EngineRegistration.h"
#include "entities/LiveEntityMap.h"
#include "entities/VCheckpointComponent.h"
#include "entities/VDataComponent.h"
#include "entities/VDatum.h"
#include "entities/VEntity.h"
#include "foundation/Timer.h"
#include "foundation/VSaveMgr.h"
#include "input/VInputRecorder.h"
#include "physics/VSpatialComponent.h"
#include "platform/Clock.h"
#include "platform/Signals.h"
#include "platform/null/NullInput.h"
#include "platform/null/NullSystem.h"
#include "platform/null/NullWindow.h"
#include "shell/StartupRegistrations.h"
#include "shell/VSequenceMgr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

constexpr uint8_t kInteractKey = 0x12; // E

struct Seen
{
    bool played = false;  // the player stood in the room
    bool saved = false;   // the checkpoint wrote the slot's save
    bool hadData = false; // the first card held a run when the screen opened
    float x = 0.0f;
    int32_t coins = -1;
    int32_t lives = -1;
};

VEntity* FindCheckpoint()
{
    for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
    {
        if (it.node->key->GetComponent<VCheckpointComponent>() != nullptr)
        {
            return it.node->key;
        }
    }
    return nullptr;
}

int32_t CoinsOf(VEntity& player)
{
    VDataComponent* data = player.GetComponent<VDataComponent>();
    VDatum coins;
    return data != nullptr && data->GetDatum(Id("Coins"), coins) ? coins.AsInt() : -1;
}

class SaveRunGame : public gametest::ShippedGame
{
public:
    // readyFd >= 0: once the checkpoint is taken and the run has moved on,
    // one byte goes there and the run goes on until something outside ends it.
    SaveRunGame(std::string folder, bool first, int readyFd)
        : ShippedGame(60, std::move(folder)), mFirst(first), mReadyFd(readyFd)
    {
    }

    bool PumpMessages() override
    {
        ++mFrame;
        // Choose the first card once the screen has faded in.
        platform::NullInput::Get().SetKey(kInteractKey, mFrame >= 90 && mFrame < 94);
        if (mFrame == 80)
        {
            if (auto* screen = dynamic_cast<ThreeSlotScreen*>(FindScreen()))
            {
                seen.hadData = screen->GetSummary(0).HasData != 0;
            }
        }
        VEntity* player = GetPlayerEntity();
        auto* spatial = player != nullptr ? player->GetComponent<VSpatialComponent>() : nullptr;
        if (mPlayFrom == 0 && spatial != nullptr && VSequenceMgr::GetInstance()->GetRunningCount() == 0)
        {
            mPlayFrom = mFrame;
        }
        if (mPlayFrom != 0 && spatial != nullptr)
        {
            Play(*player, *spatial, mFrame - mPlayFrom);
        }
        if (mWaiting)
        {
            // Real time passes, so the signal arrives mid-run; bounded should it never come.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (mFrame > (mWaiting ? 30000 : 1200))
        {
            platform::PostNullQuit();
        }
        return ShippedGame::PumpMessages();
    }

    Seen seen;

private:
    VSequence* FindScreen() const { return VSequenceMgr::GetInstance()->Find(Id("Three Slot")); }

    void Play(VEntity& player, VSpatialComponent& spatial, int frame)
    {
        if (!mFirst)
        {
            if (frame == 30)
            {
                seen.played = true;
                seen.x = spatial.Current.position.x;
                seen.coins = CoinsOf(player);
                LivesComponent* lives = player.GetComponent<LivesComponent>();
                seen.lives = lives != nullptr ? lives->Lives : -1;
                platform::PostNullQuit();
            }
            return;
        }
        if (frame == 10)
        {
            // Coins picked up and a life lost on the way to the flag.
            seen.played = true;
            player.GetComponent<VDataComponent>()->SetDatum(Id("Coins"), VDatum(7));
            player.GetComponent<LivesComponent>()->Lives = 2;
            spatial.Current.position.x = 180.0f;
            spatial.ResetHistory();
        }
        else if (frame == 20)
        {
            // The flag's checkpoint as its trigger takes it.
            VEntity* flag = FindCheckpoint();
            if (flag != nullptr)
            {
                flag->GetComponent<VCheckpointComponent>()->SaveCheckpoints(player.GetHandle());
            }
            seen.saved = VSaveMgr::GetInstance()->HasSave(Id("slot1"), Id(kDefaultSaveName));
            seen.x = spatial.Current.position.x;
        }
        else if (frame == 30)
        {
            // What happens after the checkpoint is not kept.
            player.GetComponent<VDataComponent>()->SetDatum(Id("Coins"), VDatum(9));
            spatial.Current.position.x = 60.0f;
            spatial.ResetHistory();
        }
        else if (frame == 40 && mReadyFd >= 0)
        {
            const char byte = 1;
            (void)!write(mReadyFd, &byte, 1);
            mWaiting = true;
        }
        else if (frame == 40)
        {
            platform::PostNullQuit();
        }
    }

    bool mFirst;
    int mReadyFd;
    bool mWaiting = false;
    int mFrame = 0;
    int mPlayFrom = 0;
};

class SaveRunTest : public ::testing::Test
{
protected:
    Seen Start(bool first, int readyFd = -1)
    {
        const std::filesystem::path before = std::filesystem::current_path();
        platform::NullSystem::GetNull()->Reset();
        VCoreApp::SetExiting(false);
        VCoreApp::DestroyInstance();
        platform::FreezeClock();
        gTimer.Start();
        HolmakGameHooks::Reset();
        // Other suites in this program leave their stand-in components registered.
        HolmakComponentFactory::ClearClasses();
        ClearStartupRegistrations();
        AddStartupRegistration(&RegisterEngineComponents);
        AddStartupRegistration(&RegisterGameWorldComponents);
        AddStartupRegistration(&RegisterGamePlayerComponents);
        InstallWorldHooks();
        InstallPlayerClasses();
        RegisterGameScripting();
        RegisterGameFlowScenes();
        // The title menu's road to the slot screen, without the menu.
        HolmakGameHooks::Get().queueStartupSequences = [](HolmakGame&)
        { VSequenceMgr::GetInstance()->Add(new ThreeSlotScreen(), Id("Three Slot"), -1); };

        auto* game = new SaveRunGame(mFolder.Path("game"), first, readyFd);
        VCoreApp::SetStored(game);
        game->Run("");
        const Seen seen = game->seen;
        shelltest::DestroyRunServices();
        platform::ThawClock();
        HolmakGameHooks::Reset();
        HolmakWorld::SetPlayerClasses(HolmakWorld::PlayerClasses{});
        HolmakWorld::SetEntryPlacer(nullptr);
        ClearStartupRegistrations();
        HolmakComponentFactory::ClearClasses();
        platform::NullInput::Get().Reset();
        std::filesystem::current_path(before);
        return seen;
    }

    // The first run as a process of its own, ended by SIGTERM once its
    // checkpoint is written: its exit status (0 when the signal ended the
    // loop and the teardown ran), or -1 when it was killed or never got ready.
    int StartAndTerminate()
    {
        int ready[2];
        if (pipe(ready) != 0)
        {
            return -1;
        }
        const pid_t child = fork();
        if (child < 0)
        {
            return -1;
        }
        if (child == 0)
        {
            close(ready[0]);
            platform::ClearQuitSignal();
            platform::InstallQuitSignalHandlers();
            const Seen seen = Start(true, ready[1]);
            const bool ended = platform::QuitSignalReceived();
            _exit(ended && seen.saved ? 0 : 1);
        }
        close(ready[1]);
        char byte = 0;
        const bool wrote = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        int status = 0;
        if (wrote)
        {
            kill(child, SIGTERM);
        }
        else
        {
            kill(child, SIGKILL);
        }
        waitpid(child, &status, 0);
        return wrote && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    foundationtest::UserFolder user;
    platformtest::TempFolder mFolder;
};

TEST_F(SaveRunTest, ANewGameCheckpointedInAnEmptySlotContinuesThereWithItsCounters)
{
    std::string errors;
    ASSERT_TRUE(worldtest::BuildCampaign({VOST_WORLD_TEST_DIR "/campaign", VOST_TEST_SOURCE_DIR "/saverun"},
                                         mFolder.Path(), errors))
        << errors;
    const Seen first = Start(true);
    EXPECT_FALSE(first.hadData) << "the first slot starts empty";
    ASSERT_TRUE(first.played) << "the new game put the player in the room";
    ASSERT_TRUE(first.saved) << "the checkpoint wrote the first slot's save";
    EXPECT_FLOAT_EQ(first.x, 180.0f);

    const Seen second = Start(false);
    EXPECT_TRUE(second.hadData) << "the first slot holds the run";
    ASSERT_TRUE(second.played) << "the continue put the player in the room";
    EXPECT_NEAR(second.x, 180.0f, 1.0f) << "where the checkpoint was taken";
    EXPECT_EQ(second.coins, 7);
    EXPECT_EQ(second.lives, 2);
}

TEST_F(SaveRunTest, ARunEndedBySigtermAfterItsCheckpointContinuesThereWithItsCounters)
{
    std::string errors;
    ASSERT_TRUE(worldtest::BuildCampaign({VOST_WORLD_TEST_DIR "/campaign", VOST_TEST_SOURCE_DIR "/saverun"},
                                         mFolder.Path(), errors))
        << errors;
    ASSERT_EQ(StartAndTerminate(), 0) << "the signal ended the run through its teardown";

    const Seen second = Start(false);
    EXPECT_TRUE(second.hadData) << "the first slot holds the run";
    ASSERT_TRUE(second.played) << "the continue put the player in the room";
    EXPECT_NEAR(second.x, 180.0f, 1.0f) << "where the checkpoint was taken, not where the run ended";
    EXPECT_EQ(second.coins, 7);
    EXPECT_EQ(second.lives, 2);
}
} // namespace
