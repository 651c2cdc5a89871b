// ElevatorComponent ("Elevator"): a platform its riders steer. Every fixed
// step each carried rider that stands within the lift's span counts +1
// while looking up and -1 while crouching; the lift's velocity is the sum x
// 96 units/s along the world's up. A rider that sticks out over an edge does
// not steer; the player asks NeedsCentering for the nudge back. A rider at
// least as wide as the lift plus 2 sticks out on both sides: it neither
// steers nor gets a direction. Nothing is saved. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VTickable.h"

class VEntity;

class ElevatorComponent : public VSerialComponent, public VTickable
{
    VOST_RTTI(ElevatorComponent, VSerialComponent)

public:
    static constexpr uint8_t kTickMask = 6;
    static constexpr float kSpeed = 96.0f;

    ElevatorComponent();
    ~ElevatorComponent() override;

    // The collision answer and the whole-unit snap of each move.
    void PostSpawn(Handle spawner, bool restored) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    void Tick(float dt, uint8_t groupBits) override;
    void PostTick(float, uint8_t) override {}

    // True when the rider's box lies within the lift's, widened by 1 on each
    // side. Otherwise out is the nudge: 1 when the rider sticks out on the
    // left, -1 on the right, 0 when on both or when a box is missing.
    static bool IsRiderWithin(VEntity& rider, VEntity& lift, float& out);
    // The lift carries the rider and it is not within the span; out is the
    // nudge then.
    static bool NeedsCentering(VEntity& lift, VEntity& rider, float& out);
};
