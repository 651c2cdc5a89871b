// The script words' entries for the spawn, frob and pickup components.
#include "physics/ComponentHooks.h"

#include "entities/ObjectCast.h"
#include "entities/ScriptComponentHooks.h"
#include "physics/VFrobComponent.h"
#include "physics/VPickupComponent.h"
#include "physics/VSpawnComponent.h"

namespace
{
// Connects script words to the spawn, frob and pickup components. Each function casts its untyped
// target to the component it needs; a target that yields none makes the call do nothing, or answer
// false in CanSpawn. InstallScriptComponentHooks stores the functions' addresses in the shared
// hook table, and until it has run these entries are not reachable through that table.
void Spawn(VRTTIBase* target)
{
    if (VSpawnComponent* spawner = ObjectCast<VSpawnComponent>(target))
    {
        spawner->Spawn();
    }
}

void SetSpawnerActive(VRTTIBase* target, bool active)
{
    if (VSpawnComponent* spawner = ObjectCast<VSpawnComponent>(target))
    {
        spawner->Active = active;
    }
}

bool CanSpawn(VRTTIBase* target, int32_t count)
{
    VSpawnComponent* spawner = ObjectCast<VSpawnComponent>(target);
    return spawner != nullptr && spawner->CanSpawn(count);
}

void SetFrobbable(VRTTIBase* target, bool frobbable)
{
    if (VFrobComponent* frob = ObjectCast<VFrobComponent>(target))
    {
        frob->bFrobbable = frobbable;
    }
}

// Only the target is cast and tested here; picker is passed on as it came, null included.
void PickUp(VRTTIBase* target, VRTTIBase* picker)
{
    if (VPickupComponent* pickup = ObjectCast<VPickupComponent>(target))
    {
        VPickupComponent::PickUp(pickup, picker);
    }
}
} // namespace

void InstallScriptComponentHooks()
{
    ScriptComponentHooks& hooks = GetScriptComponentHooks();
    hooks.Spawn = &Spawn;
    hooks.SetSpawnerActive = &SetSpawnerActive;
    hooks.CanSpawn = &CanSpawn;
    hooks.SetFrobbable = &SetFrobbable;
    hooks.PickUp = &PickUp;
}
