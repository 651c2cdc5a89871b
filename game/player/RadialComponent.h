// RadialComponent ("Radial"): moves its entity on a circle, or a spiral with
// "Grow", around the point where it stood when first placed away from
// (0, 0). The circle opens over the first fifth of a second; the facing's
// mirror turns the motion over. Acts in the fixed step; saves nothing.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VTickable.h"
#include "foundation/VVec3.h"

class RadialComponent : public VSerialComponent, public VTickable
{
    VOST_RTTI(RadialComponent, VSerialComponent)

public:
    static constexpr uint8_t kTickMask = 6;
    // The circle opens over this many seconds.
    static constexpr float kOpeningTime = 0.2f;

    RadialComponent();
    ~RadialComponent() override;

    // "Grow", "Spin", "Phase", "InitRadius".
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    // The motion once, with the history reset.
    void PostSpawn(Handle spawner, bool restored) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    // Fixed step only: time advances, then the motion.
    void Tick(float dt, uint8_t groupBits) override;
    void PostTick(float, uint8_t) override {}

    // Position, velocity and acceleration on the circle of the current
    // radius; nothing without spatial and facing components, or before the
    // centre is known.
    void ApplyMotion(bool resetHistory);

    float Grow = 0.0f;       // radius change per second
    float Spin = 0.0f;       // turns per second
    float Phase = 0.0f;      // starting angle in turns
    float InitRadius = 0.0f; // radius at time 0
    bool CentreCaptured = false;
    VVec3 Centre;
    float Elapsed = 0.0f;
};
