// GroupManager: the shared store's entity.
#include "game/player/GroupManager.h"

#include "entities/EntitySpawning.h"
#include "entities/VDataComponent.h"
#include "entities/VGUIDComponent.h"
#include "game/application/HolmakGame.h"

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
    if (HolmakGame* game = HolmakGame::GetInstance(); game != nullptr && game->GetGroupManager() == this)
    {
        game->SetGroupManager(nullptr);
    }
}

VDataComponent* GroupManager::GetStore()
{
    return GetComponent<VDataComponent>();
}

GroupManager* GroupManager::GetOrCreate()
{
    HolmakGame* game = HolmakGame::GetInstance();
    if (game == nullptr)
    {
        return nullptr;
    }
    if (auto* manager = dynamic_cast<GroupManager*>(game->GetGroupManager()))
    {
        return manager;
    }
    auto* manager = SpawnEntity<GroupManager>(HashedString(), Handle(), kGuid);
    game->SetGroupManager(manager);
    return manager;
}
