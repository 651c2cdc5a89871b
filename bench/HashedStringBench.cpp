// Interning and lookup of hashed strings against a standard hash map on the same keys.
#include "foundation/HashedString.h"
#include "foundation/HashedStringTable.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

std::vector<std::string> MakeKeys(int64_t n)
{
    std::vector<std::string> keys;
    keys.reserve(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
    {
        // 1000003 is prime, so the keys stay distinct up to a million.
        keys.push_back("Entity/Component_" + std::to_string(i * 7919 % 1000003) + "_Key");
    }
    return keys;
}

// Interning into a fresh table: the first sight of every key.
void BM_HashedStringInternNew(benchmark::State& state)
{
    std::vector<std::string> keys = MakeKeys(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        HashedStringTable::DestroyInstance();
        HashedStringTable::GetInstance();
        state.ResumeTiming();
        for (const std::string& key : keys)
        {
            benchmark::DoNotOptimize(HashedString::FromText(key.c_str()));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    HashedStringTable::DestroyInstance();
}

void BM_UnorderedMapInsertNew(benchmark::State& state)
{
    std::vector<std::string> keys = MakeKeys(state.range(0));
    for (auto _ : state)
    {
        std::unordered_map<std::string, uint32_t> map;
        uint32_t next = 0;
        for (const std::string& key : keys)
        {
            benchmark::DoNotOptimize(map.try_emplace(key, next++).first->second);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Interning keys already in the table: the common case of a name met again.
void BM_HashedStringInternExisting(benchmark::State& state)
{
    std::vector<std::string> keys = MakeKeys(state.range(0));
    HashedStringTable::DestroyInstance();
    for (const std::string& key : keys)
    {
        HashedString::FromText(key.c_str());
    }
    for (auto _ : state)
    {
        for (const std::string& key : keys)
        {
            benchmark::DoNotOptimize(HashedString::FromText(key.c_str()));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    HashedStringTable::DestroyInstance();
}

void BM_UnorderedMapFindExisting(benchmark::State& state)
{
    std::vector<std::string> keys = MakeKeys(state.range(0));
    std::unordered_map<std::string, uint32_t> map;
    uint32_t next = 0;
    for (const std::string& key : keys)
    {
        map.try_emplace(key, next++);
    }
    for (auto _ : state)
    {
        for (const std::string& key : keys)
        {
            benchmark::DoNotOptimize(map.find(key)->second);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Text of an id against the text of a key held by the map.
void BM_HashedStringGetText(benchmark::State& state)
{
    std::vector<std::string> keys = MakeKeys(state.range(0));
    HashedStringTable::DestroyInstance();
    std::vector<HashedString> ids;
    for (const std::string& key : keys)
    {
        ids.push_back(HashedString::FromText(key.c_str()));
    }
    for (auto _ : state)
    {
        for (HashedString id : ids)
        {
            benchmark::DoNotOptimize(id.GetText());
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    HashedStringTable::DestroyInstance();
}

void BM_UnorderedMapGetText(benchmark::State& state)
{
    std::vector<std::string> keys = MakeKeys(state.range(0));
    // Keyed by the ids the table gives, visited in the same order: a map that
    // replaced the table would see the same scattered ids, not 0, 1, 2...
    HashedStringTable::DestroyInstance();
    std::vector<uint32_t> ids;
    std::unordered_map<uint32_t, const std::string*> byId;
    for (const std::string& key : keys)
    {
        uint32_t id = HashedString::FromText(key.c_str()).GetId();
        ids.push_back(id);
        byId.emplace(id, &key);
    }
    HashedStringTable::DestroyInstance();
    for (auto _ : state)
    {
        for (uint32_t id : ids)
        {
            benchmark::DoNotOptimize(byId.find(id)->second->c_str());
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

// Sizes of a small game up to a million names; growth should stay flat.
#define VOST_NAME_SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)
BENCHMARK(BM_HashedStringInternNew) VOST_NAME_SIZES;
BENCHMARK(BM_UnorderedMapInsertNew) VOST_NAME_SIZES;
BENCHMARK(BM_HashedStringInternExisting) VOST_NAME_SIZES;
BENCHMARK(BM_UnorderedMapFindExisting) VOST_NAME_SIZES;
BENCHMARK(BM_HashedStringGetText) VOST_NAME_SIZES;
BENCHMARK(BM_UnorderedMapGetText) VOST_NAME_SIZES;
