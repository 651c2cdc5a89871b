// The items library's start-up registrations.
#include "game/items/ItemsRegistration.h"

#include "game/application/HolmakComponentFactory.h"

void RegisterGameItemsComponents()
{
    // Each class of this library: HolmakComponentFactory::RegisterClass<T>();
}
