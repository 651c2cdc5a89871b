// The items library's start-up registrations.
#include "game/items/ItemsRegistration.h"

#include "entities/VEntity.h"
#include "game/application/HolmakComponentFactory.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/items/HUDComponent.h"
#include "game/items/LootComponent.h"

namespace
{
bool RollLoot(VEntity& entity)
{
    LootComponent* loot = entity.GetComponent<LootComponent>();
    if (loot == nullptr)
    {
        return false;
    }
    loot->Roll(nullptr, nullptr);
    return true;
}

bool RollLootAt(VEntity& entity, float x, float y, HashedString trigger)
{
    LootComponent* loot = entity.GetComponent<LootComponent>();
    if (loot == nullptr)
    {
        return false;
    }
    const VVec2 position(x, y);
    loot->Roll(&position, &trigger);
    return true;
}

bool SetHudSuppressed(VEntity& entity, HashedString id, bool suppressed)
{
    HUDComponent* hud = entity.GetComponent<HUDComponent>();
    if (hud == nullptr)
    {
        return false;
    }
    hud->SetSuppressed(id, suppressed);
    return true;
}
} // namespace

void RegisterGameItemsComponents()
{
    HolmakComponentFactory::RegisterClass<LootComponent>();
    HolmakComponentFactory::RegisterClass<HUDComponent>();
    HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
    hooks.rollLoot = &RollLoot;
    hooks.rollLootAt = &RollLootAt;
    hooks.setHudSuppressed = &SetHudSuppressed;
}
