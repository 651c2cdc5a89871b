// Script words: one condition "Coins gt 3" and one command "add Self Coins 1"
// per call, with 10 and 2000 other live tagged entities (a datum word must
// not walk them), beside a plain map lookup and add of the same value.
#include "entities/EntityHookLists.h"
#include "entities/LiveEntityMap.h"
#include "entities/ScriptCommandWords.h"
#include "entities/ScriptCommands.h"
#include "entities/ScriptConditions.h"
#include "entities/VDataComponent.h"
#include "entities/VEntity.h"
#include "entities/VTagComponent.h"

#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Owns one hero with the datum the scripts use, and a crowd of other live entities. Each benchmark
// run builds its own World, so values changed by one run do not carry into the next.
struct World
{
    explicit World(int crowd)
    {
        // The handler lists outlive a World, and a World is built for each run, so the flag limits
        // registration to once per process.
        static bool registered = false;
        if (!registered)
        {
            registered = true;
            CommandHandlerList::Register(&DispatchEngineCommand);
            ConditionHandlerList::Register(&DispatchEngineCondition);
        }
        hero = Make(0x100);
        // Make has already added a data component, so this fetches that one. Coins starts at 4,
        // which makes "Coins gt 3" true.
        VDataComponent* data = hero->GetOrAddComponent<VDataComponent>();
        data->AddDatum(Id("Coins"));
        data->SetDatum(Id("Coins"), VDatum(4));
        for (int i = 0; i < crowd; ++i)
        {
            // Crowd ids start above the hero's 0x100. With 2,000 entities they run from 0x200 to
            // 0x9CF, so no two entities share an id.
            crowdEntities.push_back(Make(0x200 + static_cast<uint32_t>(i)));
        }
    }

    ~World()
    {
        for (VEntity* e : crowdEntities)
        {
            // Each entity leaves the live map before it is deleted, so the map never holds a
            // pointer to freed memory.
            LiveEntityMap::Erase(e);
            delete e;
        }
        LiveEntityMap::Erase(hero);
        delete hero;
    }

    // Hero and crowd are built alike, each with a tag and a data component, and the caller must
    // erase and delete the result. The tag is loaded from a node made in memory.
    static VEntity* Make(uint32_t guid)
    {
        auto* entity = new VEntity();
        EZNode tags;
        EZNode tag;
        tag.SetName(Id("Tag"));
        tag.SetText(Id("Name"), "crowd");
        tags.AddChild(tag);
        VArray<VString> strings;
        entity->GetOrAddComponent<VTagComponent>()->Load(tags, strings, false);
        entity->GetOrAddComponent<VDataComponent>();
        LiveEntityMap::Insert(entity, guid);
        return entity;
    }

    VEntity* hero = nullptr;
    std::vector<VEntity*> crowdEntities;
};

void BM_ConditionCoinsGt3(benchmark::State& state)
{
    World world(static_cast<int>(state.range(0)));
    const Handle self = world.hero->GetHandle();
    // The text is built before the loop, so making the string is not timed.
    const VString text("Coins gt 3");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(EvaluateScriptCondition(text, self, Handle()));
    }
}
BENCHMARK(BM_ConditionCoinsGt3)->Arg(10)->Arg(2000);

void BM_CommandAddSelfCoins1(benchmark::State& state)
{
    World world(static_cast<int>(state.range(0)));
    const Handle self = world.hero->GetHandle();
    const VString text("add Self Coins 1");
    for (auto _ : state)
    {
        // Each pass adds to the same datum, so Coins keeps climbing from 4 through the run.
        ExecuteScriptCommand(text, self, Handle());
    }
}
BENCHMARK(BM_CommandAddSelfCoins1)->Arg(10)->Arg(2000);

// The plain peers: the same datum in a hash map, compared and added to.
void BM_PlainLookupGt3(benchmark::State& state)
{
    std::unordered_map<uint32_t, int> datums{{Id("Coins").GetId(), 4}};
    const uint32_t key = Id("Coins").GetId();
    for (auto _ : state)
    {
        // The result of find is used without a check against end because the key was inserted when
        // the map was built.
        benchmark::DoNotOptimize(datums.find(key)->second > 3);
    }
}
BENCHMARK(BM_PlainLookupGt3);

void BM_PlainAdd1(benchmark::State& state)
{
    std::unordered_map<uint32_t, int> datums{{Id("Coins").GetId(), 4}};
    const uint32_t key = Id("Coins").GetId();
    for (auto _ : state)
    {
        datums[key] += 1;
        // Handing over the map keeps the compiler from merging or dropping the additions.
        benchmark::DoNotOptimize(datums);
    }
}
BENCHMARK(BM_PlainAdd1);
} // namespace
