// Shared set-up of the world tests.
#include "WorldTestSupport.h"

#include "entities/ComponentRegistry.h"
#include "entities/EntityHookLists.h"
#include "entities/EntitySpawning.h"
#include "entities/LiveEntityMap.h"
#include "entities/VEntity.h"
#include "foundation/TempStringPool.h"
#include "foundation/VDataTreeCache.h"
#include "foundation/VSaveMgr.h"
#include "foundation/VStreamMgr.h"
#include "game/world/WorldRegistration.h"
#include "platform/DebugOutput.h"
#include "shell/VLocMgr.h"

#include <fstream>

namespace worldtest
{

EZNode Node(const char* name, std::initializer_list<std::pair<const char*, const char*>> values)
{
    EZNode node;
    node.SetName(Id(name));
    for (const auto& [key, value] : values)
    {
        node.SetText(Id(key), value);
    }
    return node;
}

// The reference is the one AddChild returns, not the const argument, so deeper levels are built by
// adding to the result.
EZNode& Add(EZNode& parent, const EZNode& child)
{
    return parent.AddChild(child);
}

namespace
{
// SetUp runs for every test, but these lists belong to the process and TearDown leaves them
// filled. The static flag keeps a second test from registering everything twice.
void RegisterOnce()
{
    static bool done = false;
    if (done)
    {
        return;
    }
    done = true;
    ObjectFactoryList::Register(&CreateObjectByTypeId);
    ComponentFactoryList::Register(&AddComponentByName);
    RegisterGameWorldComponents();
}
} // namespace

void WorldTest::SetUp()
{
    RegisterOnce();
    VCoreApp::SetExiting(false);
    // Reset first and install second, or the world's hooks would be lost again.
    HolmakGameHooks::Reset();
    InstallWorldHooks();
    game = new HolmakGame();
    VCoreApp::SetStored(game);
    game->SetPlayerDefinitions(VString("HK_Zudod.vdd"), VString("HK_Zuvivudo.vdd"));
    VStreamMgr::GetInstance()->AddFolderSource(folder.Path().c_str());
    VSaveMgr::GetInstance()->Clear();
    world = HolmakWorld::CreateFor(*game);
    // Stopping throws away what was captured so far, so the first TakeLog starts after the set-up.
    platform::StopDebugCapture();
    platform::StartDebugCapture();
}

void WorldTest::TearDown()
{
    platform::StopDebugCapture();
    game->DestroyAllEntities(false);
    // The entities are gathered first and destroyed in a second loop, so the live map is not being
    // walked while its entities go.
    VArray<VEntity*> live;
    for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
    {
        live.Add(it.node->key);
    }
    // The game lets go of its player and named objects before the entities behind them are
    // destroyed, so it keeps no dangling pointers.
    game->SetPlayerEntity(nullptr);
    game->GetNamedObjects().Clear();
    for (VEntity* entity : live)
    {
        DestroyEntity(entity);
    }
    HolmakWorld::Destroy();
    HolmakGameHooks::Reset();
    VCoreApp::DestroyInstance();
    VCoreApp::SetExiting(false);
    VDataTreeCache::DestroyInstance();
    VSaveMgr::DestroyInstance();
    VLocMgr::DestroyInstance();
    VStreamMgr::DestroyInstance();
    TempStringPool::DestroyInstance();
}

void WorldTest::WriteFile(const std::string& name, const std::string& bytes)
{
    // Binary mode keeps line ends as given. The temporary stream closes at the end of the
    // statement, so the file is complete on return.
    std::ofstream(folder.Path(name), std::ios::binary) << bytes;
}

void WorldTest::WriteDocument(const std::string& name, const EZNode& root)
{
    std::string bytes;
    // A failed assertion leaves only this helper, before the file is written; the calling test
    // carries on, marked as failed.
    ASSERT_TRUE(EZNode::WriteDocument(bytes, root));
    WriteFile(name, bytes);
}

void WorldTest::WriteDefinition(const std::string& name, std::initializer_list<const char*> children)
{
    EZNode root;
    for (const char* child : children)
    {
        root.AddChild(Node(child));
    }
    WriteDocument(name, root);
}

int WorldTest::CountLive(const char* definition)
{
    int count = 0;
    for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
    {
        count += it.node->key->GetDefinitionId() == Id(definition) ? 1 : 0;
    }
    return count;
}

int WorldTest::CountLive()
{
    return LiveEntityMap::GetCount();
}

std::string WorldTest::TakeLog()
{
    // Stopping returns the captured text and starting opens an empty capture, so no line is
    // returned twice.
    const std::string log = platform::StopDebugCapture();
    platform::StartDebugCapture();
    return log;
}

} // namespace worldtest
