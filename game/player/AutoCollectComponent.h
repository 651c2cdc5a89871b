// AutoCollectComponent ("AutoCollect"): a dropped pickup's scatter. On its
// first fixed step it gets a kick of 100 units/s in a random direction (the
// C library's generator); Rearm lets it scatter again, for a pickup that is
// reused. Nothing is saved. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VTickable.h"

class AutoCollectComponent : public VSerialComponent, public VTickable
{
    VOST_RTTI(AutoCollectComponent, VSerialComponent)

public:
    static constexpr uint8_t kTickMask = 6;
    static constexpr float kKickSpeed = 100.0f;

    AutoCollectComponent();
    ~AutoCollectComponent() override;

    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    void Tick(float dt, uint8_t groupBits) override;
    void PostTick(float, uint8_t) override {}

    // The next fixed step kicks again.
    virtual void Rearm(Handle entity);

    bool Kicked = false;
};
