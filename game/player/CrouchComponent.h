// CrouchComponent ("Crouch"): an entity that can crouch and look up, with
// its current vertical stance. The player control writes it every fixed
// step; the player's animation selection and elevators read it. No
// definition keys, nothing saved. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"

#include <cstdint>

class CrouchComponent : public VSerialComponent
{
    VOST_RTTI(CrouchComponent, VSerialComponent)

public:
    static constexpr int32_t kStanceNone = 0;
    static constexpr int32_t kStanceCrouching = 1;
    static constexpr int32_t kStanceLookingUp = 2;

    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    int32_t Stance = kStanceNone;
};
