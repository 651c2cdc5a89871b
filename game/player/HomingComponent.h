// HomingComponent ("Homing"): turns its entity's velocity toward a target
// fixed at load time, keeping the speed, so a shot curves onto its target.
// With the default rate the velocity points straight at the target every
// step. Acts in the fixed step; saves nothing.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/Handle.h"
#include "foundation/VTickable.h"

struct VVec3;

class HomingComponent : public VSerialComponent, public VTickable
{
    VOST_RTTI(HomingComponent, VSerialComponent)

public:
    static constexpr uint8_t kTickMask = 6;

    HomingComponent();
    ~HomingComponent() override;

    // "Target" (a target word, resolved now) and "Speed".
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    void Tick(float dt, uint8_t groupBits) override;
    void PostTick(float, uint8_t) override {}

    // The velocity turned toward the target by rate x dt (clamped to 0..1)
    // at the same speed. A turn that would leave no direction keeps the old
    // velocity, since the speed must not change.
    static VVec3 Turn(const VVec3& velocity, const VVec3& toTarget, float rate, float dt);

    Handle Target;
    float TurnRate = 10000.0f; // per second
};
