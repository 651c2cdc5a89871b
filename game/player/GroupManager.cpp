// GroupManager: the shared store's entity.
#include "game/player/GroupManager.h"

#include "entities/EntitySpawning.h"
#include "entities/VDataComponent.h"
#include "entities/VGUIDComponent.h"
#include "foundation/VCoreApp.h"
#include "game/application/HolmakGame.h"

// Keeps one entity whose data component serves as the shared store, and ties its life to the
// game's pointers. Construction adds the data and GUID components but registers nothing;
// GetOrCreate does that after spawning, and the destructor undoes it.
GroupManager::GroupManager()
{
    GetOrAddComponent<VDataComponent>();
    GetOrAddComponent<VGUIDComponent>()->guid = kGuid;
}

GroupManager::~GroupManager()
{
    if (VDataComponent* data = GetComponent<VDataComponent>())
    {
        data->ClearDatums();
    }
    // Only the manager the game points to clears that pointer, so the death of another instance
    // leaves the registered one in place. The named entry is checked separately for the same
    // reason. Otherwise GetOrCreate could hand out a destroyed manager.
    if (HolmakGame* game = dynamic_cast<HolmakGame*>(VCoreApp::GetStored());
        game != nullptr && game->GetGroupManager() == this)
    {
        game->SetGroupManager(nullptr);
        const HashedString name = HashedString::FromText("GroupManager");
        if (const auto* named = game->GetNamedObjects().Find(name); named != nullptr && named->value == this)
        {
            game->GetNamedObjects().Erase(name);
        }
    }
}

VDataComponent* GroupManager::GetStore()
{
    return GetComponent<VDataComponent>();
}

GroupManager* GroupManager::GetOrCreate()
{
    HolmakGame* game = dynamic_cast<HolmakGame*>(VCoreApp::GetStored());
    if (game == nullptr)
    {
        return nullptr;
    }
    // An entity of another type in the game's slot fails the cast and is replaced by a new
    // manager.
    if (auto* manager = dynamic_cast<GroupManager*>(game->GetGroupManager()))
    {
        return manager;
    }
    auto* manager = SpawnEntity<GroupManager>(HashedString(), Handle(), kGuid);
    if (manager == nullptr)
    {
        return nullptr;
    }
    // The pointer is stored before returning, so the next call finds this manager and does not
    // spawn a second one.
    game->SetGroupManager(manager);
    // Among the named entities it outlives every room and goes at shutdown.
    game->GetNamedObjects().Set(HashedString::FromText("GroupManager"), manager);
    return manager;
}
