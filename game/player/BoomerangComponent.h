// BoomerangComponent ("Boomerang"): a thrown thing that comes back. Every
// fixed step (and once at spawn) the constant acceleration is set to Acc
// along the facing, so a negative Acc slows the throw, stops it and pulls it
// back along its line. Needs a spatial and a facing component; without
// either nothing changes. Nothing is saved. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VTickable.h"

class BoomerangComponent : public VSerialComponent, public VTickable
{
    VOST_RTTI(BoomerangComponent, VSerialComponent)

public:
    static constexpr uint8_t kTickMask = 6;

    BoomerangComponent();
    ~BoomerangComponent() override;

    // "Acc" (float).
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    void PostSpawn(Handle spawner, bool restored) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    void Tick(float dt, uint8_t groupBits) override;
    void PostTick(float, uint8_t) override {}

    // The acceleration rule; false when a component is missing.
    bool ApplyPull();

    float Acc = 0.0f;
};
