// The event lock, hidden and unmade components.
#include "game/world/StateComponents.h"

#include "behaviours/VHealthComponent.h"
#include "entities/EZNodeAccessors.h"
#include "entities/VDeleteComponent.h"
#include "entities/VEntity.h"
#include "entities/VRenderableComponent.h"
#include "game/application/HolmakGame.h"
#include "game/world/HolmakWorld.h"
#include "game/world/ProgressComponents.h"
#include "game/world/SavedValues.h"
#include "game/world/WorldMap.h"

#include <cmath>
#include <strings.h>

namespace
{
// Keeps the world's event lock, hides or removes flagged entities, and scales health by the
// new-game-plus level. The lock is a counter, and a change between locked and unlocked raises the
// loaded map's rebuild flag. Loading only fills in the lock count and the Fully flag; PostSpawn
// acts on them, so it has to come after Load. The health scaling reads its level from the player
// entity's NewGamePlusComponent.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

void RequestTileRebuild()
{
    // Only raises a flag, so repeated requests do no harm; without a world there is nothing to
    // rebuild.
    if (HolmakWorld* world = HolmakWorld::Get())
    {
        world->GetLoadedMap().RebuildRequested = true;
    }
}
} // namespace

// --- event lock ---

void EventLockComponent::AdjustLock(bool lock)
{
    // Taken before the count changes, so the test below sees only flips: 0 to 1 and 1 to 0 ask for
    // a rebuild, 1 to 2 does not.
    const bool was = IsLocked();
    if (lock)
    {
        ++LockCounter;
    }
    else if (LockCounter > 0)
    {
        --LockCounter;
    }
    if (was != IsLocked())
    {
        RequestTileRebuild();
    }
}

void EventLockComponent::ReleaseAll()
{
    if (LockCounter > 0)
    {
        LockCounter = 0;
        RequestTileRebuild();
    }
}

void EventLockComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    int32_t count = LockCounter;
    if (SavedValues::ReadInt(node, "LockCounter", count))
    {
        // A negative saved count becomes 0, which keeps the rule that the counter never drops
        // below 0. A missing or refused value leaves the counter alone.
        LockCounter = count > 0 ? count : 0;
    }
}

void EventLockComponent::PostSpawn(Handle, bool)
{
    // A loaded count did not pass through AdjustLock, so the rebuild for a lock already held is
    // requested here.
    if (LockCounter > 0)
    {
        RequestTileRebuild();
    }
}

HashedString EventLockComponent::GetDataName() const
{
    static const HashedString name = Id("EventLock");
    return name;
}

void EventLockComponent::Save(EZNode& node, VArray<VString>&)
{
    EZNodeWriteInt(node, Id("LockCounter"), LockCounter);
}

// --- hidden ---

void HiddenComponent::HideOwner()
{
    VEntity* owner = GetOwner();
    if (VRenderableComponent* renderable = owner != nullptr ? owner->GetComponent<VRenderableComponent>() : nullptr)
    {
        renderable->SetVisible(false);
    }
}

void HiddenComponent::OnAttached()
{
    HideOwner();
}

void HiddenComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString fully = Id("Fully");
    if (node.HasValue(fully))
    {
        const char* text = node.GetValue(fully).GetText();
        // Only "true" in any case sets the flag; "1" does not, unlike in SavedValues::ParseBool.
        Fully = text != nullptr && strcasecmp(text, "true") == 0;
    }
    // Repeated after attaching because HideOwner does nothing while the owner has no renderable.
    HideOwner();
}

void HiddenComponent::PostSpawn(Handle, bool)
{
    VEntity* owner = GetOwner();
    VDeleteComponent* life = owner != nullptr ? owner->GetComponent<VDeleteComponent>() : nullptr;
    // Without a VDeleteComponent the entity cannot be removed this way and merely stays hidden.
    if (Fully && life != nullptr)
    {
        life->Kill(false);
    }
}

HashedString HiddenComponent::GetDataName() const
{
    static const HashedString name = Id("Hidden");
    return name;
}

// --- unmade ---

void UnmadeComponent::PostSpawn(Handle, bool restored)
{
    // Scaling a maximum that was already scaled would compound it: at level 1, 100 becomes 200 and
    // then 400.
    if (restored)
    {
        return;
    }
    HolmakGame* game = HolmakGame::GetExisting();
    VEntity* player = game != nullptr ? game->GetPlayerEntity() : nullptr;
    const NewGamePlusComponent* plus = player != nullptr ? player->GetComponent<NewGamePlusComponent>() : nullptr;
    VEntity* owner = GetOwner();
    VHealthComponent* health = owner != nullptr ? owner->GetComponent<VHealthComponent>() : nullptr;
    if (plus == nullptr || health == nullptr)
    {
        return;
    }
    // Must be worked out before SetMaxHealth changes the maximum it compares with. The small
    // tolerance absorbs float rounding.
    const bool full = std::fabs(health->MaxHealth - health->Health) < 0.0001f;
    // Level 0 multiplies by 1 and changes nothing; level 2 turns a maximum of 50 into 150.
    health->SetMaxHealth(static_cast<float>(plus->ActualLevel + 1) * health->MaxHealth);
    if (full)
    {
        health->Refill(Handle());
    }
}

HashedString UnmadeComponent::GetDataName() const
{
    static const HashedString name = Id("Unmade");
    return name;
}
