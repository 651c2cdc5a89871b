// VComponent: the root of every component an entity carries.
//
// A component belongs to exactly one entity (its owner, set when it is
// attached) and is deleted only together with that entity's components.
// The order key sorts the components of one entity for the restore, save
// and post-spawn passes (ascending); it is fixed by the class's constructor.
// Main thread only.
#pragma once

#include "foundation/VRTTIBase.h"

#include <cstdint>

class VEntity;

class VComponent : public VRTTIBase
{
    VOST_RTTI(VComponent, VRTTIBase)

public:
    VComponent() = default;
    VComponent(const VComponent&) = delete;
    VComponent& operator=(const VComponent&) = delete;
    ~VComponent() override = default;

    // Called once the owner is set and before the entity lists the component.
    virtual void OnAttached() {}

    VEntity* GetOwner() const { return owner; }
    int32_t GetOrderKey() const { return orderKey; }

    VEntity* owner = nullptr;
    int32_t orderKey = 0;
};

// The first component's order key minus the second's; 0 when either is null.
// Keys are small constants, so the difference cannot overflow.
int CompareComponentOrder(const VComponent* a, const VComponent* b);
