// Loading a room of 200 entity instances through the game's world (region,
// instance documents by name, spawning from the data-tree cache, the game's
// entity list, then the room change that destroys them) beside a plain peer
// doing the same work with standard containers: the room's ids from a map,
// the document names formatted, the documents looked up in a hash map of
// parsed trees, one object per instance holding its component names, then
// all of them freed.
#include "entities/ComponentRegistry.h"
#include "entities/EntityHookLists.h"
#include "entities/EntitySpawning.h"
#include "entities/LiveEntityMap.h"
#include "foundation/EZNode.h"
#include "foundation/VDataTreeCache.h"
#include "foundation/VStreamMgr.h"
#include "game/application/HolmakGame.h"
#include "game/world/HolmakWorld.h"
#include "game/world/WorldRegistration.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// Instance ids run from 1 to this number, in the files as well as in the room's list.
constexpr int kInstances = 200;

// Formats the id as eight lower-case hex digits, so id 200 gives HB_EntInst_000000c8.vdd. The
// files are written under this name and the peer looks its documents up by it; the leading "HB_"
// is also the campaign prefix given to the game.
std::string InstanceName(uint32_t id)
{
    char name[64];
    std::snprintf(name, sizeof name, "HB_EntInst_%08x.vdd", id);
    return name;
}

// Builds an unnamed root with two children, each holding one text under a key equal to the child's
// own name. Only the number in "Thing0", "Thing1" and so on differs between instances.
EZNode InstanceDocument(int i)
{
    EZNode root;
    EZNode name;
    name.SetName(HashedString::FromText("Name"));
    name.SetText(HashedString::FromText("Name"), ("Thing" + std::to_string(i)).c_str());
    root.AddChild(name);
    EZNode tag;
    tag.SetName(HashedString::FromText("Tag"));
    tag.SetText(HashedString::FromText("Tag"), "bench");
    root.AddChild(tag);
    return root;
}

struct Content
{
    std::filesystem::path folder;
    Content()
    {
        std::random_device seed;
        folder = std::filesystem::temp_directory_path() / ("vost-world-bench-" + std::to_string(seed()));
        std::filesystem::create_directories(folder);
        for (int i = 0; i < kInstances; ++i)
        {
            std::string bytes;
            EZNode::WriteDocument(bytes, InstanceDocument(i));
            // The loop index is shifted by one to give the id. The temporary stream closes at the
            // end of the statement, so the file is complete before it is read.
            std::ofstream(folder / InstanceName(static_cast<uint32_t>(i + 1)), std::ios::binary) << bytes;
        }
    }
    ~Content() { std::filesystem::remove_all(folder); }
};

// Written once on first use and kept until exit, so both benchmarks read the same files.
Content& TheContent()
{
    static Content content;
    return content;
}

void BM_LoadRoomOf200Instances(benchmark::State& state)
{
    // The library may call this function several times while it settles the iteration count. The
    // flag keeps the factories and components from being registered again on later calls.
    static bool registered = false;
    if (!registered)
    {
        registered = true;
        ObjectFactoryList::Register(&CreateObjectByTypeId);
        ComponentFactoryList::Register(&AddComponentByName);
        RegisterGameWorldComponents();
    }
    InstallWorldHooks();
    // There is no delete in this function: the game is stored in VCoreApp and torn down through
    // DestroyInstance below.
    auto* game = new HolmakGame();
    VCoreApp::SetStored(game);
    // The folder has to be a source before the first LoadRoom, which needs the instance documents
    // from it.
    VStreamMgr::GetInstance()->AddFolderSource(TheContent().folder.string().c_str());
    HolmakWorld* world = HolmakWorld::CreateFor(*game);
    game->SetCampaignPrefixes(VString("HB_"), VString("_"));
    MapRoom& room = world->GetLoadedMap().Rooms[0][0];
    for (int i = 0; i < kInstances; ++i)
    {
        // The ids are i + 1 to match the file names written by Content.
        room.InstanceIds.Add(i + 1);
    }
    world->LoadRoom(RoomLoadFlags{}, 0, 0); // fills the cache once
    // Clears the entities of the warm-up load, so the first timed iteration starts from an empty
    // list like the later ones.
    game->DestroyAllEntities(false);
    for (auto _ : state)
    {
        world->LoadRoom(RoomLoadFlags{}, 0, 0);
        benchmark::DoNotOptimize(game->GetEntities().count);
        // Destruction is inside the timed loop, so one iteration is a full load and unload, and
        // entities do not pile up between iterations.
        game->DestroyAllEntities(false);
    }
    // Any entity that outlived its destruction turns the result into an error. There is no return
    // here, so the teardown below still runs.
    if (LiveEntityMap::GetCount() != 0)
    {
        state.SkipWithError("entities left alive");
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
    // The world goes before the game it was created for, then the cache and the stream manager.
    // Each call sets these up anew, so nothing from this one, such as the added folder, may remain
    // for the next.
    HolmakWorld::Destroy();
    VCoreApp::DestroyInstance();
    VDataTreeCache::DestroyInstance();
    VStreamMgr::DestroyInstance();
}
BENCHMARK(BM_LoadRoomOf200Instances);

// The peer's stand-alone entity: component names in document order and all their values in one
// map.
struct PlainEntity
{
    uint32_t id = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::vector<std::string> components;
    std::unordered_map<std::string, std::string> values;
};

void BM_PlainPeerLoadRoomOf200Instances(benchmark::State& state)
{
    std::map<std::pair<int32_t, int32_t>, std::vector<uint32_t>> rooms;
    // Parsed ahead of the loop, to match the engine run, whose cache is filled before timing
    // starts.
    std::unordered_map<std::string, EZNode> documents;
    for (int i = 0; i < kInstances; ++i)
    {
        const uint32_t id = static_cast<uint32_t>(i + 1);
        rooms[{0, 0}].push_back(id);
        std::ifstream in(TheContent().folder / InstanceName(id), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EZNode::ReadDocument(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), documents[InstanceName(id)]);
    }
    std::vector<std::unique_ptr<PlainEntity>> live;
    // Lives outside the loop, so after the first iteration the 200 keys exist and are only
    // overwritten.
    std::unordered_map<uint32_t, std::pair<int32_t, int32_t>> instanceRooms;
    for (auto _ : state)
    {
        for (uint32_t id : rooms[{0, 0}])
        {
            instanceRooms[id] = {0, 0};
            // The name is formatted again for each instance because that work is part of the
            // comparison. The lookup throws if a document is absent.
            const EZNode& document = documents.at(InstanceName(id));
            auto entity = std::make_unique<PlainEntity>();
            entity->id = id;
            for (const EZNode& child : document.GetChildren())
            {
                entity->components.emplace_back(child.GetName().GetText());
                for (auto it = child.GetValues().Begin(); it.IsValid(); it.Next())
                {
                    // Values of all children share one map, so a key repeated in a later child
                    // replaces the earlier value.
                    entity->values[it.node->key.GetText()] = it.node->value.GetText();
                }
            }
            live.push_back(std::move(entity));
        }
        benchmark::DoNotOptimize(live.size());
        // Frees all the entities within the timed loop, the counterpart of DestroyAllEntities in
        // the engine run.
        live.clear();
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_PlainPeerLoadRoomOf200Instances);
} // namespace
