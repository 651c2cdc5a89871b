// VMeleeComponent ("Melee"): a swinging blade in front of the entity. As a
// provider in its renderable's chain it answers "wvpMat" with the blade's
// world matrix times the view-projection of the entity's camera component.
// The blade sweeps through +-0.15 of a turn about the entity's z axis over
// Duration, full size mid-swing, and collapses to a point unless State is 2.
// Saves nothing. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VMatrix.h"
#include "renderer/VParamProvider.h"

#include <cstdint>

class VCollisionSphere;
class VEffectParam;
class VRenderableInterface;

class VMeleeComponent : public VSerialComponent, public VParamProvider
{
    VOST_RTTI(VMeleeComponent, VSerialComponent)

public:
    static constexpr int32_t kShown = 2;

    // The hit sphere: radius 0.8, response "penetrate".
    VMeleeComponent();
    ~VMeleeComponent() override;

    // The swing's progress e, -1 at its start to 1 at its end (a zero,
    // negative or undefined progress is the start).
    float SwingPhase() const;
    // The blade's matrix; without a spatial component the entity's transform
    // counts as the identity.
    VMatrix ComputeWorldMatrix();
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    int32_t State = 0;
    float Duration = 0.0f;
    float Elapsed = 0.0f;
    VRenderableInterface* Renderable = nullptr;
    VCollisionSphere* HitSphere = nullptr;
};
