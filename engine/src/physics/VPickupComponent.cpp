// VPickupComponent: being picked up.
#include "physics/VPickupComponent.h"

#include "audio/VAudioMgr.h"
#include "audio/VSound.h"
#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "physics/VBasingComponent.h"
#include "physics/VPhysicsComponent.h"
#include "physics/VShadowComponent.h"
#include "physics/VSpatialComponent.h"

// Attaches a carried entity to the one picking it up and adapts its other components to being
// carried. PickUp checks all it requires before the first change, so a refused pickup leaves both
// entities as they were. The sound, physics and shadow steps are optional, each skipped when its
// object is missing.
HashedString VPickupComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Pickup");
    return name;
}

void VPickupComponent::PickUp(VPickupComponent* pickup, VRTTIBase* picker)
{
    VEntity* carried = pickup != nullptr ? pickup->GetOwner() : nullptr;
    VEntity* carrier = CheckedCast<VEntity>(picker);
    VSpatialComponent* spatial = carried != nullptr ? carried->GetComponent<VSpatialComponent>() : nullptr;
    VBasingComponent* basing = carried != nullptr ? carried->GetComponent<VBasingComponent>() : nullptr;
    // The carrier's basing component is only tested for here; HardAttachTo is given the carrier
    // itself.
    if (carrier == nullptr || spatial == nullptr || basing == nullptr ||
        carrier->GetComponent<VBasingComponent>() == nullptr)
    {
        return;
    }
    spatial->ResetHistory();
    basing->HardAttachTo(carrier, VVec3(0.0f, 0.0f, 1.8f));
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
    if (VPhysicsComponent* physics = carried->GetComponent<VPhysicsComponent>())
    {
        physics->bPhysicsDisabled = true;
    }
    if (VShadowComponent* shadow = carried->GetComponent<VShadowComponent>())
    {
        // Writing the flag directly equals SetLocked(false), since a matrix is captured only on
        // locking. The shadow is computed afresh for later requests.
        shadow->Locked = false;
    }
}
