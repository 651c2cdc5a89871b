// The player library's start-up registrations.
#include "game/player/PlayerRegistration.h"

#include "entities/EntityHookLists.h"
#include "entities/VEntity.h"
#include "game/application/GameObjectFactory.h"
#include "game/player/Cam2DComponent.h"
#include "game/player/HolmakEntity.h"

namespace
{
VComponent* CreatePlayerComponentByName(VEntity* entity, HashedString name)
{
    static const HashedString cam2d = HashedString::FromText("Cam2D");
    if (entity != nullptr && name == cam2d)
    {
        return entity->GetOrAddComponent<Cam2DComponent>();
    }
    return nullptr;
}

VRTTIBase* NewHolmakEntity()
{
    return new HolmakEntity();
}
} // namespace

void RegisterGamePlayerComponents()
{
    ComponentFactoryList::Register(&CreatePlayerComponentByName);
}

void InstallPlayerClasses()
{
    SetGameObjectCreator("HolmakEntity", &NewHolmakEntity);
}
