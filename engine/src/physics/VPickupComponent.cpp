// VPickupComponent: being picked up.
#include "physics/VPickupComponent.h"

#include "audio/VAudioMgr.h"
#include "audio/VSound.h"
#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "physics/ComponentHooks.h"
#include "physics/VSpatialComponent.h"

HashedString VPickupComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Pickup");
    return name;
}

void VPickupComponent::PickUp(VPickupComponent* pickup, VRTTIBase* picker)
{
    VEntity* carried = pickup != nullptr ? pickup->GetOwner() : nullptr;
    VEntity* carrier = CheckedCast<VEntity>(picker);
    const ComponentHooks& hooks = GetComponentHooks();
    VSpatialComponent* spatial = carried != nullptr ? carried->GetComponent<VSpatialComponent>() : nullptr;
    if (carrier == nullptr || spatial == nullptr || hooks.HasBasing == nullptr || hooks.AttachCarried == nullptr ||
        !hooks.HasBasing(carrier) || !hooks.HasBasing(carried))
    {
        return;
    }
    spatial->ResetHistory();
    if (!hooks.AttachCarried(carrier, carried, VVec3(0.0f, 0.0f, 1.8f)))
    {
        return;
    }
    if (VAudioMgr* audio = VAudioMgr::GetExisting())
    {
        static const HashedString soundId = HashedString::FromText("Pickup");
        if (VSound* sound = audio->FindSound(soundId))
        {
            if (VSound* voice = sound->Play(false))
            {
                voice->SetVolume(0.8f);
            }
        }
    }
    if (hooks.DisablePhysics != nullptr)
    {
        hooks.DisablePhysics(carried);
    }
    if (hooks.UnlockShadow != nullptr)
    {
        hooks.UnlockShadow(carried);
    }
}
