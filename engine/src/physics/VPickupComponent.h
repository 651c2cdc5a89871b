// VPickupComponent ("Pickup"): an entity another can pick up and carry.
// PickUp hard-attaches it 1.8 above its picker, plays the "Pickup" sound,
// disables its physics and unlocks its shadow. Saves nothing. Main thread
// only.
#pragma once

#include "entities/VSerialComponent.h"

class VPickupComponent : public VSerialComponent
{
    VOST_RTTI(VPickupComponent, VSerialComponent)

public:
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    // Nothing unless the picker is an entity with a basing component and the
    // owner has spatial and basing components.
    static void PickUp(VPickupComponent* pickup, VRTTIBase* picker);
};
