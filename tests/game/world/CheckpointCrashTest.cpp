// A checkpoint write killed (SIGKILL) at random moments: every next start
// finds the slot's save loadable, holding the old or the new checkpoint,
// never a broken one. The writer is a forked copy of the test, so each of
// the fifty kills costs milliseconds rather than a program start.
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

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// The lives the slot's death checkpoint holds, as a fresh start reads them;
// -1 when the save does not load.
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
    if (player == nullptr || !EZNodeReadInt(player->value.node.FindChild(0, Id("Lives")), Id("Lives"), lives))
    {
        return -1;
    }
    return lives;
}

void Checkpoint(HolmakGame& game, LivesComponent& lives)
{
    VSaveMgr* saves = VSaveMgr::GetInstance();
    SaveRecord record;
    lives.SaveTo(record);
    for (uint32_t pad = 0; pad < 8; ++pad)
    {
        saves->SetRecord(0x80010000u + pad, record);
    }
    saves->SetRecord(kPlayerRecordGuid, record);
    game.SaveCheckpoint(Handle(), Handle(), VString(""));
}

TEST(CheckpointCrashTest, KilledWritesLeaveTheOldOrTheNewCheckpoint)
{
    foundationtest::UserFolder user;
    VCoreApp::SetExiting(false);
    auto* game = new HolmakGame();
    VCoreApp::SetStored(game);
    game->SetCurrentSaveSlot(Id("slot1"));
    VEntity player;
    LivesComponent* lives = player.GetOrAddComponent<LivesComponent>();
    lives->Lives = 1;
    game->SetPlayerEntity(&player);
    Checkpoint(*game, *lives);
    ASSERT_EQ(LoadedLives(), 1);

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> wait(0, 20);
    int32_t seen = 1;
    for (int run = 0; run < 50; ++run)
    {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // Writes rising lives until killed (bounded, should the parent be
            // lost); tells the parent once its first checkpoint is in place.
            close(ready[0]);
            for (int i = 0; i < 5000; ++i)
            {
                ++lives->Lives;
                Checkpoint(*game, *lives);
                if (i == 0)
                {
                    const char byte = 1;
                    (void)!write(ready[1], &byte, 1);
                    close(ready[1]);
                }
            }
            _exit(0);
        }
        close(ready[1]);
        char byte = 0;
        const bool wrote = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(wait(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(wrote) << "run " << run << ": the writer ended before its first checkpoint";
        const int32_t loaded = LoadedLives();
        ASSERT_GT(loaded, seen) << "run " << run << ": the save went back or broke";
        seen = loaded;
        lives->Lives = seen;
    }
    EXPECT_GT(seen, 1) << "the writers got checkpoints in";
    game->SetPlayerEntity(nullptr);
    VSaveMgr::DestroyInstance();
    VCoreApp::DestroyInstance();
    TempStringPool::DestroyInstance();
}
} // namespace
