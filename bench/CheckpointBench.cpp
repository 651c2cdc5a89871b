// A checkpoint of a run with 500 entity records (the game's SaveCheckpoint:
// every entity's state, the working set copied to the checkpoint package and
// the slot's save written), beside a plain peer that writes the same bytes
// to a file, syncs it and renames it into place.
#include "entities/VEntity.h"
#include "foundation/SaveRecord.h"
#include "foundation/VSaveMgr.h"
#include "game/application/HolmakGame.h"
#include "game/world/ProgressComponents.h"
#include "platform/Files.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
constexpr int kEntities = 500;

// State shared by both benchmarks: a temporary user folder, one game with a player, and a save
// manager filled with records. The records are set directly, without creating 500 live entities.
struct Run
{
    Run()
    {
        folder = std::filesystem::temp_directory_path() / ("vost-checkpointbench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        // Set before the game is created, so whatever reads it from then on gets the temporary
        // folder; the 1 replaces a value already in the environment.
        setenv("VOST_USER_ROOT", folder.string().c_str(), 1);
        game = new HolmakGame();
        VCoreApp::SetStored(game);
        game->SetCurrentSaveSlot(HashedString::FromText("slot1"));
        player.GetOrAddComponent<LivesComponent>()->Lives = 3;
        game->SetPlayerEntity(&player);
        VSaveMgr* saves = VSaveMgr::GetInstance();
        for (int i = 0; i < kEntities; ++i)
        {
            SaveRecord record;
            EZNode spatial;
            spatial.SetName(HashedString::FromText("Spatial"));
            spatial.SetInt(HashedString::FromText("x"), i);
            spatial.SetInt(HashedString::FromText("y"), i * 3);
            record.node.AddChild(spatial);
            EZNode health;
            health.SetName(HashedString::FromText("Health"));
            health.SetText(HashedString::FromText("Health"), "4.000000");
            record.node.AddChild(health);
            // Consecutive ids, 0x80010000 to 0x800101F3, give each record its own key. The last
            // one, i = 499, holds x 499 and y 1497.
            saves->SetRecord(0x80010000u + static_cast<uint32_t>(i), record);
        }
    }
    ~Run()
    {
        // The game is not deleted here and player is a member about to be destroyed, so the game
        // must let go of its pointer first.
        game->SetPlayerEntity(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    HolmakGame* game = nullptr;
    VEntity player;
};

// Built on first use, outside the timed loops, whichever benchmark runs first.
Run& TheRun()
{
    static Run run;
    return run;
}

void BM_SaveCheckpoint(benchmark::State& state)
{
    Run& run = TheRun();
    for (auto _ : state)
    {
        run.game->SaveCheckpoint(Handle(), Handle(), VString("death"));
    }
    // Look at this before trusting the time: above zero, the game has counted failed checkpoints.
    state.counters["failed"] = static_cast<double>(run.game->GetFailedCheckpointCount());
}
BENCHMARK(BM_SaveCheckpoint)->Unit(benchmark::kMillisecond);

// The peer: the same bytes, written, synced and renamed with plain calls.
void BM_PlainWriteSyncRename(benchmark::State& state)
{
    Run& run = TheRun();
    // One untimed checkpoint first, so the bytes do not depend on BM_SaveCheckpoint having run.
    // They are serialised once, which keeps that cost out of the peer's time.
    run.game->SaveCheckpoint(Handle(), Handle(), VString("death"));
    std::string bytes;
    VSaveMgr::GetInstance()->WriteToBytes(bytes);
    const std::string target = (run.folder / "peer.vsd").string();
    // Same folder as the target, so the rename stays within one file system and replaces the old
    // file in one step.
    const std::string fresh = target + ".new";
    for (auto _ : state)
    {
        const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The tests run in order: no write without a descriptor, no sync after a short write.
        // Syncing before the rename means the final name is given to data already flushed.
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || fsync(fd) != 0)
        {
            state.SkipWithError("peer write failed");
        }
        if (fd >= 0)
        {
            close(fd);
        }
        std::rename(fresh.c_str(), target.c_str());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_PlainWriteSyncRename)->Unit(benchmark::kMillisecond);
} // namespace
