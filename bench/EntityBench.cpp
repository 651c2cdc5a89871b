// Entity framework: component lookups beside a hash map of the same ids,
// spawning, saving and restoring records, reading saved handles (GUID index
// beside a walk of the live entities) and finding tagged entities (tag index
// beside a walk).
#include "entities/ComponentRegistry.h"
#include "entities/EZNodeAccessors.h"
#include "entities/EntityHookLists.h"
#include "entities/EntitySpawning.h"
#include "entities/EntityState.h"
#include "entities/LiveEntityMap.h"
#include "entities/VDeleteComponent.h"
#include "entities/VGUIDComponent.h"
#include "entities/VRespawnComponent.h"
#include "entities/VScriptComponent.h"
#include "entities/VTagComponent.h"
#include "foundation/VDataTreeCache.h"
#include "foundation/VSaveMgr.h"
#include "foundation/VStreamMgr.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>

namespace
{
// The lookup benchmarks build one entity by hand with SixComponentEntity and delete it themselves.
// The others call SetUpOnce, directly or through a fixture, which registers the factories and
// writes two definitions to a temporary folder, and then spawn entities by definition name.
// Spawned entities share the global LiveEntityMap and their records share VSaveMgr, so a benchmark
// ends by calling DestroyAll and then Clear. That order matters, because destroying an entity
// saves its record.
class BaseBenchComponent : public VSerialComponent
{
    VOST_RTTI(BaseBenchComponent, VSerialComponent)

public:
    HashedString GetDataName() const override { return HashedString::FromText("BenchBase"); }
    void Save(EZNode&, VArray<VString>&) override {}
};

// Added to the entity in place of its base, so that a request for BaseBenchComponent has to be
// answered by a component of another type id.
class DerivedBenchComponent : public BaseBenchComponent
{
    VOST_RTTI(DerivedBenchComponent, BaseBenchComponent)
};

// "Counter": a component that saves and restores one typed value.
class CounterComponent : public VSerialComponent
{
    VOST_RTTI(CounterComponent, VSerialComponent)

public:
    // The definition gives "Counter" no "Count", so a meaningful value comes from a saved record
    // or from the benchmark itself. Save and Load must use the same name for it.
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override
    {
        VSerialComponent::Load(node, strings, fromSave);
        EZNodeReadInt(node, HashedString::FromText("Count"), count);
    }
    HashedString GetDataName() const override { return HashedString::FromText("Counter"); }
    void Save(EZNode& node, VArray<VString>&) override
    {
        EZNodeWriteInt(node, HashedString::FromText("Count"), count);
    }

    int32_t count = 0;
};

// Answers to one name and returns null for others. The name must match both GetDataName and the
// "Counter" child of six.vdd.
VComponent* BenchFactory(VEntity* entity, HashedString name)
{
    if (name == HashedString::FromText("Counter"))
    {
        return entity->GetOrAddComponent<CounterComponent>();
    }
    return nullptr;
}

// Truncates, so that a file left by an earlier run is replaced, and opens as binary, so that no
// byte of the document is translated on the way out.
void WriteDefinition(const std::string& folder, const char* name, const EZNode& root)
{
    std::string bytes;
    EZNode::WriteDocument(bytes, root);
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Returns the node inside the tree, not the local one, so callers can go on filling it. SetUpOnce
// uses each returned reference before it adds the next sibling.
EZNode& Child(EZNode& root, const char* name)
{
    EZNode child;
    child.SetName(HashedString::FromText(name));
    return root.AddChild(child);
}

// Six components: GUID, Delete, Respawn, Script, Tag and Counter.
void SetUpOnce()
{
    // The library calls a benchmark function several times while it settles the iteration count,
    // and several benchmarks need this setup; the flag keeps the factories and the folder source
    // from being added again.
    static bool done = false;
    if (done)
    {
        return;
    }
    done = true;
    ObjectFactoryList::Register(&CreateObjectByTypeId);
    ComponentFactoryList::Register(&AddComponentByName);
    ComponentFactoryList::Register(&BenchFactory);
    const std::string folder = (std::filesystem::temp_directory_path() / "vost-bench-entities").string();
    std::filesystem::create_directories(folder);

    EZNode six;
    six.SetName(HashedString::FromText("Entity"));
    // No fixed number is written here; the benchmarks read each entity's own id from
    // VGUIDComponent after the spawn.
    Child(six, "GUID").SetText(HashedString::FromText("GUID"), "assign");
    Child(six, "Delete");
    Child(six, "Respawn");
    EZNode& script = Child(six, "Script");
    Child(script, "Function").SetText(HashedString::FromText("Name"), "Open");
    EZNode& tag = Child(six, "Tag");
    // A tag other than "rare", so that the tag walk has to test and reject these entities rather
    // than skip them for want of a tag component.
    Child(tag, "Tag").SetText(HashedString::FromText("Name"), "crowd");
    Child(six, "Counter");
    WriteDefinition(folder, "six.vdd", six);

    EZNode tagged;
    tagged.SetName(HashedString::FromText("Entity"));
    Child(Child(tagged, "Tag"), "Tag").SetText(HashedString::FromText("Name"), "rare");
    WriteDefinition(folder, "rare.vdd", tagged);

    std::string source = folder;
    // Only the copy handed to the stream manager gets backslashes; the files above were written
    // through the unchanged path.
    for (char& c : source)
    {
        c = c == '/' ? '\\' : c;
    }
    VStreamMgr::GetInstance()->AddFolderSource(source.c_str());
}

// Hashed once at start-up, so the timed spawns do not include hashing the name.
const HashedString kSix = HashedString::FromText("six.vdd");

// Copies the keys out first, because destroying entities during the walk would change the map
// under its iterator.
void DestroyAll()
{
    VArray<VEntity*> live;
    for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
    {
        live.Add(it.node->key);
    }
    for (VEntity* entity : live)
    {
        DestroyEntity(entity);
    }
}

// Needs neither factories nor definitions, so the lookup benchmarks can skip SetUpOnce. The caller
// owns the entity.
VEntity* SixComponentEntity()
{
    auto* entity = new VEntity();
    entity->GetOrAddComponent<VGUIDComponent>();
    entity->GetOrAddComponent<VDeleteComponent>();
    entity->GetOrAddComponent<VRespawnComponent>();
    entity->GetOrAddComponent<VScriptComponent>();
    entity->GetOrAddComponent<VTagComponent>();
    entity->GetOrAddComponent<DerivedBenchComponent>();
    return entity;
}

void BM_GetComponentExact(benchmark::State& state)
{
    VEntity* entity = SixComponentEntity();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(entity->GetComponent<VScriptComponent>());
    }
    delete entity;
}
BENCHMARK(BM_GetComponentExact);

void BM_GetComponentThroughAlias(benchmark::State& state)
{
    VEntity* entity = SixComponentEntity();
    entity->GetComponent<BaseBenchComponent>(); // enters the alias
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(entity->GetComponent<BaseBenchComponent>());
    }
    delete entity;
}
BENCHMARK(BM_GetComponentThroughAlias);

// The plain peer: a hash map of the same ids to the same components.
void BM_UnorderedMapLookup(benchmark::State& state)
{
    VEntity* entity = SixComponentEntity();
    // Done before the copy, so that the alias entry this lookup makes is there for the loop below
    // to take over.
    entity->GetComponent<BaseBenchComponent>();
    std::unordered_map<uint32_t, VComponent*> map;
    for (auto it = entity->GetComponents().Begin(); it.IsValid(); it.Next())
    {
        map[it.node->key] = it.node->value;
    }
    const uint32_t id = VScriptComponent::StaticTypeId();
    for (auto _ : state)
    {
        // The result is used without a check against end(), which holds because the script
        // component was added above.
        benchmark::DoNotOptimize(map.find(id)->second);
    }
    delete entity;
}
BENCHMARK(BM_UnorderedMapLookup);

void BM_Spawn10kSixComponentEntities(benchmark::State& state)
{
    SetUpOnce();
    for (auto _ : state)
    {
        for (int i = 0; i < 10000; ++i)
        {
            benchmark::DoNotOptimize(SpawnEntity<VEntity>(kSix));
        }
        // The clean-up is off the clock. Without it each iteration would start with 10000 more
        // live entities and their records.
        state.PauseTiming();
        DestroyAll();
        VSaveMgr::GetInstance()->Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Spawn10kSixComponentEntities)->Unit(benchmark::kMillisecond);

void BM_Save10kRecords(benchmark::State& state)
{
    SetUpOnce();
    for (int i = 0; i < 10000; ++i)
    {
        // Gives each entity its own value, so the records are not all alike.
        SpawnEntity<VEntity>(kSix)->GetComponent<CounterComponent>()->count = i;
    }
    for (auto _ : state)
    {
        SaveAllEntityStates();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    DestroyAll();
    VSaveMgr::GetInstance()->Clear();
}
BENCHMARK(BM_Save10kRecords)->Unit(benchmark::kMillisecond);

void BM_Restore10kRecords(benchmark::State& state)
{
    SetUpOnce();
    VArray<uint32_t> guids;
    for (int i = 0; i < 10000; ++i)
    {
        VEntity* entity = SpawnEntity<VEntity>(kSix);
        entity->GetComponent<CounterComponent>()->count = i;
        // The ids have to be collected while the entities live, since they are what finds the
        // records again.
        guids.Add(entity->GetComponent<VGUIDComponent>()->guid);
    }
    DestroyAll(); // saves every record
    for (auto _ : state)
    {
        for (uint32_t guid : guids)
        {
            benchmark::DoNotOptimize(SpawnEntity<VEntity>(kSix, Handle(), guid));
        }
        // Destroying saves the records again for the next iteration. There is no Clear here, as it
        // would drop what the loop restores; it comes once, after the timing.
        state.PauseTiming();
        DestroyAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    VSaveMgr::GetInstance()->Clear();
}
BENCHMARK(BM_Restore10kRecords)->Unit(benchmark::kMillisecond);

// n live entities with GUIDs and one saved reference to each.
struct HandleFixture
{
    explicit HandleFixture(int n)
    {
        SetUpOnce();
        for (int i = 0; i < n; ++i)
        {
            VEntity* entity = SpawnEntity<VEntity>(kSix);
            // Eight hex digits and the terminator: a guid of 0x2a becomes "0000002a", which the
            // walk benchmark turns back into 0x2a with ToHexInt.
            char text[9];
            std::snprintf(text, sizeof text, "%08x", entity->GetComponent<VGUIDComponent>()->guid);
            texts.Add(VString(text));
        }
    }
    ~HandleFixture()
    {
        DestroyAll();
        VSaveMgr::GetInstance()->Clear();
    }
    VArray<VString> texts;
};

void BM_ReadHandlesThroughGuidIndex(benchmark::State& state)
{
    HandleFixture fixture(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        for (const VString& text : fixture.texts)
        {
            benchmark::DoNotOptimize(EZNodeReadHandle(text));
        }
    }
    // One iteration reads n handles, so a constant cost per handle shows as linear growth in n.
    state.SetComplexityN(state.range(0));
}
// Runs with 1000, 10000 and 100000 entities.
BENCHMARK(BM_ReadHandlesThroughGuidIndex)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

// The peer: a walk of the live entities per handle, as without an index.
void BM_ReadHandlesByWalk(benchmark::State& state)
{
    HandleFixture fixture(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        for (const VString& text : fixture.texts)
        {
            const uint32_t guid = static_cast<uint32_t>(text.ToHexInt());
            VEntity* found = nullptr;
            // The map holds the guid as the value of each entity. The walk goes on after a match,
            // so every handle costs a full pass: 3000 entities make nine million visits per
            // iteration.
            for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
            {
                if (it.node->value == guid)
                {
                    found = it.node->key;
                }
            }
            benchmark::DoNotOptimize(found);
        }
    }
    state.SetComplexityN(state.range(0));
}
// Quadratic: kept small so that a bench run stays short.
BENCHMARK(BM_ReadHandlesByWalk)->Arg(1000)->Arg(3000)->Complexity()->Unit(benchmark::kMillisecond);

// 10k live entities of which 100 carry the tag looked for.
struct TagFixture
{
    TagFixture()
    {
        SetUpOnce();
        for (int i = 0; i < 10000; ++i)
        {
            // Indices 0, 100, up to 9900 give the 100 rare entities; the other 9900 carry "crowd".
            SpawnEntity<VEntity>(i % 100 == 0 ? HashedString::FromText("rare.vdd") : kSix);
        }
    }
    ~TagFixture()
    {
        DestroyAll();
        VSaveMgr::GetInstance()->Clear();
    }
};

void BM_FindTaggedThroughIndex(benchmark::State& state)
{
    TagFixture fixture;
    VArray<Handle> found;
    const HashedString rare = HashedString::FromText("rare");
    for (auto _ : state)
    {
        VTagComponent::FindTagged(found, rare);
        benchmark::DoNotOptimize(found.count);
    }
}
BENCHMARK(BM_FindTaggedThroughIndex);

void BM_FindTaggedByWalk(benchmark::State& state)
{
    TagFixture fixture;
    VArray<Handle> found;
    const HashedString rare = HashedString::FromText("rare");
    for (auto _ : state)
    {
        // The array outlives the iteration, so without this each pass would append another 100
        // handles.
        found.RemoveAll();
        for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
        {
            VTagComponent* tags = it.node->key->GetComponent<VTagComponent>();
            if (tags != nullptr && tags->HasTag(rare))
            {
                found.Add(it.node->key->GetHandle());
            }
        }
        benchmark::DoNotOptimize(found.count);
    }
}
BENCHMARK(BM_FindTaggedByWalk);

} // namespace
