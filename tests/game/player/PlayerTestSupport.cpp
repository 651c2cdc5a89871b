// Shared set-up of the player tests.
#include "PlayerTestSupport.h"

#include "entities/ComponentRegistry.h"
#include "entities/EntityHookLists.h"
#include "entities/EntitySpawning.h"
#include "entities/LiveEntityMap.h"
#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "foundation/TempStringPool.h"
#include "foundation/VDataTreeCache.h"
#include "foundation/VSaveMgr.h"
#include "foundation/VStreamMgr.h"
#include "game/application/GameObjectFactory.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/application/HolmakGameHooks.h"
#include "game/player/HolmakEntity.h"
#include "game/player/PlayerRegistration.h"
#include "game/world/WorldRegistration.h"
#include "physics/VCollisionComponent.h"
#include "shell/VLocMgr.h"

namespace playertest
{
namespace
{
// Builds a game with its world for each test and takes it apart again, so that no entity, hook or
// singleton carries over to the next one. Factories and component types are registered once per
// process and stay; the hooks and class creators are reset and installed anew each time. The
// teardown runs from the entities to the world, then the game, then the shared managers.
void RegisterOnce()
{
    static bool done = false;
    if (done)
    {
        return;
    }
    done = true;
    ObjectFactoryList::Register(&CreateObjectByTypeId);
    ObjectFactoryList::Register(&CreateGameObject);
    ComponentFactoryList::Register(&AddComponentByName);
    RegisterPhysicsComponents();
    RegisterGameWorldComponents();
    RegisterGamePlayerComponents();
}
} // namespace

void PlayerTest::SetUp()
{
    RegisterOnce();
    VCoreApp::SetExiting(false);
    HolmakGameHooks::Reset();
    HolmakComponentHooks::Reset();
    HolmakEntityHooks::Reset();
    // The resets come before the installs, which would otherwise be wiped out again.
    ResetGameObjectCreators();
    InstallWorldHooks();
    InstallPlayerClasses();
    game = new HolmakGame();
    // The game is stored as the application before the world is created for it.
    VCoreApp::SetStored(game);
    world = HolmakWorld::CreateFor(*game);
}

void PlayerTest::TearDown()
{
    game->DestroyAllEntities(false);
    // Handles, not pointers: destroying a parent takes the children its
    // animation spawned with it, so a child listed after it may be gone.
    VArray<Handle> live;
    for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
    {
        live.Add(it.node->key->GetHandle());
    }
    // The game lets go of the player and of its named objects before the loop destroys the
    // entities behind them.
    game->SetPlayerEntity(nullptr);
    game->GetNamedObjects().Clear();
    for (const Handle& handle : live)
    {
        // A handle whose entity went with its parent resolves to null here, so the loop relies on
        // DestroyEntity accepting null.
        DestroyEntity(ObjectCast<VEntity>(handle));
    }
    HolmakWorld::Destroy();
    HolmakWorld::SetPlayerClasses(HolmakWorld::PlayerClasses{});
    HolmakWorld::SetEntryPlacer(nullptr);
    HolmakEntityHooks::Reset();
    HolmakComponentHooks::Reset();
    HolmakGameHooks::Reset();
    VCoreApp::DestroyInstance();
    game = nullptr;
    VCoreApp::SetExiting(false);
    VDataTreeCache::DestroyInstance();
    VSaveMgr::DestroyInstance();
    VLocMgr::DestroyInstance();
    VStreamMgr::DestroyInstance();
    TempStringPool::DestroyInstance();
}

void PlayerTest::SetRegion(float top, float bottom, float left, float right)
{
    // Writes into the loaded map's own array, so the new edges apply at once.
    float* bounds = world->GetLoadedMap().Bounds;
    bounds[0] = top;
    bounds[1] = bottom;
    bounds[2] = left;
    bounds[3] = right;
}
} // namespace playertest
