// A checkpoint write killed (SIGKILL) at random moments: every next start
// finds the slot's save loadable, holding the old or the new checkpoint,
// never a broken one. The writer is this same program run again with the
// user folder of the test in its environment.
#include "engine/foundation/UserFolder.h"
#include "entities/EZNodeAccessors.h"
#include "entities/VEntity.h"
#include "foundation/SaveRecord.h"
#include "foundation/TempStringPool.h"
#include "foundation/VSaveMgr.h"
#include "game/application/HolmakGame.h"
#include "game/world/ProgressComponents.h"
#include "game/world/SaveSlotSummary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// The lives the slot's death checkpoint holds; -1 when the save does not load.
int32_t LoadedLives()
{
    VSaveMgr saves;
    if (!saves.Load(Id("slot1"), Id("defaultsave")))
    {
        return -1;
    }
    const SavePackage package = saves.GetPackageCopy(Id("checkpoint_death"));
    const auto* player = package.records.Find(kPlayerRecordGuid);
    int32_t lives = -1;
    if (player == nullptr ||
        !EZNodeReadInt(player->value.node.FindChild(0, Id("Lives")), Id("Lives"), lives))
    {
        return -1;
    }
    return lives;
}

// Takes checkpoints with rising lives, from the loaded value on, until killed
// (or a bound is reached, so a lost parent leaves nothing running).
void WriteCheckpointsUntilKilled()
{
    VCoreApp::SetExiting(false);
    auto* game = new HolmakGame();
    VCoreApp::SetStored(game);
    game->SetCurrentSaveSlot(Id("slot1"));
    VEntity player;
    LivesComponent* lives = player.GetOrAddComponent<LivesComponent>();
    lives->Lives = std::max<int32_t>(LoadedLives(), 0);
    game->SetPlayerEntity(&player);
    VSaveMgr* saves = VSaveMgr::GetInstance();
    saves->Load(Id("slot1"), Id("defaultsave"));
    for (int i = 0; i < 20000; ++i)
    {
        ++lives->Lives;
        SaveRecord record;
        lives->SaveTo(record);
        for (int pad = 0; pad < 40; ++pad)
        {
            saves->SetRecord(0x80010000u + static_cast<uint32_t>(pad), record);
        }
        saves->SetRecord(kPlayerRecordGuid, record);
        game->SaveCheckpoint(Handle(), Handle(), VString(""));
    }
    game->SetPlayerEntity(nullptr);
}

TEST(CheckpointCrashTest, WriterProcess)
{
    if (std::getenv("VOST_CHECKPOINT_WRITER") == nullptr)
    {
        GTEST_SKIP() << "run by KilledWritesLeaveTheOldOrTheNewCheckpoint";
    }
    WriteCheckpointsUntilKilled();
}

TEST(CheckpointCrashTest, KilledWritesLeaveTheOldOrTheNewCheckpoint)
{
    foundationtest::UserFolder user;
    // The game's folder names place the saves where the writer puts them.
    VCoreApp::SetExiting(false);
    VCoreApp::SetStored(new HolmakGame());
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> wait(5, 35);
    int32_t seen = 0;
    for (int run = 0; run < 50; ++run)
    {
        const std::string command = "VOST_CHECKPOINT_WRITER=1 VOST_PLATFORM=null \"" + self +
                                    "\" --gtest_filter=CheckpointCrashTest.WriterProcess >/dev/null 2>&1 & pid=$!;"
                                    " sleep 0." + std::to_string(100 + wait(random)).substr(1) +
                                    "; kill -KILL $pid 2>/dev/null; wait $pid 2>/dev/null; exit 0";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const int32_t lives = LoadedLives();
        if (lives == -1 && seen == 0)
        {
            continue; // killed before its first checkpoint was in place
        }
        ASSERT_GE(lives, seen) << "run " << run << ": the save went back or broke";
        seen = lives;
    }
    EXPECT_GT(seen, 0) << "some checkpoints were written";
    VSaveMgr::DestroyInstance();
    VCoreApp::DestroyInstance();
    TempStringPool::DestroyInstance();
}
} // namespace
