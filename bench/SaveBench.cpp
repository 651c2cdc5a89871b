// Saving and loading one save of a slot holding many entity records.
#include "foundation/VSaveMgr.h"
#include "platform/Files.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

// Saves go below a temporary documents folder for the whole run.
class BenchUserFolder
{
public:
    // The folder is created before the variable names it. The final 1 makes setenv replace a value
    // already in the environment, so a user's own setting cannot redirect the benchmark's saves.
    BenchUserFolder()
    {
        mPath = std::filesystem::temp_directory_path() / ("vost-savebench-" + std::to_string(std::rand()));
        std::filesystem::create_directories(mPath);
        setenv("VOST_USER_ROOT", mPath.string().c_str(), 1);
    }
    ~BenchUserFolder()
    {
        std::error_code ignored;
        // The error_code overload reports a failed removal through its argument instead of
        // throwing, which would end the process from inside a destructor.
        std::filesystem::remove_all(mPath, ignored);
    }

private:
    std::filesystem::path mPath;
};

BenchUserFolder& Folder()
{
    // Built on the first call and shared by later ones, so the benchmarks use one folder. It is
    // removed when statics are destroyed at process exit.
    static BenchUserFolder folder;
    return folder;
}

// Records shaped like entity state: a few values and two small children.
void Fill(VSaveMgr& mgr, int64_t count)
{
    // The names are hashed once, outside the loop over the records.
    const HashedString spatial = HashedString::FromText("Spatial");
    const HashedString health = HashedString::FromText("Health");
    const HashedString x = HashedString::FromText("x");
    const HashedString y = HashedString::FromText("y");
    const HashedString value = HashedString::FromText("Value");
    for (int64_t i = 0; i < count; ++i)
    {
        SaveRecord record;
        EZNode position;
        position.SetName(spatial);
        // Values vary with the index to make the records differ: record 5 holds x = 5, y = 15 and
        // health 100.
        position.SetInt(x, static_cast<int32_t>(i));
        position.SetInt(y, static_cast<int32_t>(i * 3));
        record.node.AddChild(position);
        EZNode life;
        life.SetName(health);
        life.SetInt(value, 100);
        record.node.AddChild(life);
        // The key is asked for again each time, after the previous record has been stored under
        // its own.
        mgr.SetRecord(mgr.NextFreeKey(), record);
    }
}

void BM_SaveSlot(benchmark::State& state)
{
    Folder();
    VSaveMgr mgr;
    Fill(mgr, state.range(0));
    const HashedString slot = HashedString::FromText("slot1");
    const HashedString save = HashedString::FromText("bench");
    // An untimed save comes first, so that the timed ones replace an existing file rather than the
    // first of them creating it.
    mgr.Save(slot, save);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(mgr.Save(slot, save));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveSlot)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// The plain peer of a save: the same bytes made, written beside the file,
// flushed to disk and renamed over it; no backup.
void BM_PlainDurableWrite(benchmark::State& state)
{
    Folder();
    VSaveMgr mgr;
    Fill(mgr, state.range(0));
    VString path;
    // Each benchmark that touches the disk has a slot of its own, so none of them overwrites a
    // file another one reads or replaces.
    mgr.GetFilePath(path, HashedString::FromText("slot3"), HashedString::FromText("bench"), false);
    const std::string file = platform::MapPath(path.GetText());
    for (auto _ : state)
    {
        // The bytes are made again inside the loop because a real save has to make them too.
        std::string bytes;
        mgr.WriteToBytes(bytes);
        // The rename runs only if the write succeeded, so a failed write leaves the previous file
        // in place. The side file sits in the same folder, which keeps the rename within one
        // filesystem.
        benchmark::DoNotOptimize(platform::WriteWholeFile(file + ".new", bytes.data(), bytes.size()) &&
                                 platform::ReplaceFile(file + ".new", file));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainDurableWrite)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LoadSlot(benchmark::State& state)
{
    Folder();
    const HashedString slot = HashedString::FromText("slot2");
    const HashedString save = HashedString::FromText("bench");
    {
        // The inner scope destroys the writer before loading starts, so its records are not held
        // in memory during the timed loop.
        VSaveMgr writer;
        Fill(writer, state.range(0));
        writer.Save(slot, save);
    }
    // One manager serves all iterations, so each load after the first starts with whatever the
    // previous one left in it.
    VSaveMgr mgr;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(mgr.Load(slot, save));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadSlot)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_WriteToBytes(benchmark::State& state)
{
    VSaveMgr mgr;
    Fill(mgr, state.range(0));
    for (auto _ : state)
    {
        // A new string each time includes the cost of growing the buffer in the measurement.
        std::string bytes;
        benchmark::DoNotOptimize(mgr.WriteToBytes(bytes));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteToBytes)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
