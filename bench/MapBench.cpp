// Insert, find and erase of VMap against the standard maps on the same keys.
#include "foundation/VMap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{

// Runs the same insert, find and erase loops over VMap, std::map and std::unordered_map. MakeKeys
// draws pseudo-random 32-bit keys from a fixed seed, so each container gets the same sequence for
// a given size; about half are negative, and a repeat is possible. The benchmarks are templates
// over an adapter with Insert, Has and Erase, and the registrations at the end pair each of them
// with each container.
std::vector<std::int32_t> MakeKeys(std::int64_t count)
{
    std::mt19937 rng(42);
    std::vector<std::int32_t> keys(static_cast<std::size_t>(count));
    for (auto& k : keys)
    {
        k = static_cast<std::int32_t>(rng());
    }
    return keys;
}

// Thin adapters so one benchmark body serves every map.
struct VMapOps
{
    VMap<std::int32_t, std::int32_t> map;
    void Insert(std::int32_t k, std::int32_t v) { map.Set(k, v); }
    bool Has(std::int32_t k) const { return map.Find(k) != nullptr; }
    void Erase(std::int32_t k) { map.Erase(k); }
};

template <typename StdMap>
struct StdOps
{
    StdMap map;
    void Insert(std::int32_t k, std::int32_t v) { map[k] = v; }
    bool Has(std::int32_t k) const { return map.find(k) != map.end(); }
    void Erase(std::int32_t k) { map.erase(k); }
};

// The map is built and destroyed inside the timed loop, so growth from empty and the freeing of
// the entries are both counted.
template <typename Ops>
void BM_Insert(benchmark::State& state)
{
    const auto keys = MakeKeys(state.range(0));
    for (auto _ : state)
    {
        Ops ops;
        for (std::int32_t k : keys)
        {
            ops.Insert(k, k);
        }
        benchmark::DoNotOptimize(ops.map);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Looks up only keys that were inserted, so the time is that of hits; misses are not measured.
template <typename Ops>
void BM_Find(benchmark::State& state)
{
    const auto keys = MakeKeys(state.range(0));
    Ops ops;
    for (std::int32_t k : keys)
    {
        ops.Insert(k, k);
    }
    for (auto _ : state)
    {
        int hits = 0;
        for (std::int32_t k : keys)
        {
            hits += ops.Has(k) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <typename Ops>
void BM_Erase(benchmark::State& state)
{
    const auto keys = MakeKeys(state.range(0));
    for (auto _ : state)
    {
        // Refilling is untimed because each iteration needs a full map to empty. Keys go out in
        // the order they came in.
        state.PauseTiming();
        Ops ops;
        for (std::int32_t k : keys)
        {
            ops.Insert(k, k);
        }
        state.ResumeTiming();
        for (std::int32_t k : keys)
        {
            ops.Erase(k);
        }
        benchmark::DoNotOptimize(ops.map);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

using StdMapOps = StdOps<std::map<std::int32_t, std::int32_t>>;
using StdHashOps = StdOps<std::unordered_map<std::int32_t, std::int32_t>>;

} // namespace

// Range steps by the library's default factor of 8: 64, 512, 4096, 32768 and 65536 keys.
BENCHMARK_TEMPLATE(BM_Insert, VMapOps)->Range(64, 65536);
BENCHMARK_TEMPLATE(BM_Insert, StdMapOps)->Range(64, 65536);
BENCHMARK_TEMPLATE(BM_Insert, StdHashOps)->Range(64, 65536);
BENCHMARK_TEMPLATE(BM_Find, VMapOps)->Range(64, 65536);
BENCHMARK_TEMPLATE(BM_Find, StdMapOps)->Range(64, 65536);
BENCHMARK_TEMPLATE(BM_Find, StdHashOps)->Range(64, 65536);
BENCHMARK_TEMPLATE(BM_Erase, VMapOps)->Range(64, 65536);
BENCHMARK_TEMPLATE(BM_Erase, StdMapOps)->Range(64, 65536);
BENCHMARK_TEMPLATE(BM_Erase, StdHashOps)->Range(64, 65536);
