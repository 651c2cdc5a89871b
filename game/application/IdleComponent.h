// IdleComponent ("Idle"): the kiosk guard of demo mode. It counts the seconds
// without any input action (a menu that does not count idle time holds the
// count) and, while "DemoMode" is on, opens the demo idle prompt after 15
// seconds with a menu up or 45 seconds in play, then counts again from 0.
// Saves nothing. Main thread only, in the frame-start group.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VTickable.h"

#include <cstdint>

class IdleComponent : public VSerialComponent, public VTickable
{
    VOST_RTTI(IdleComponent, VSerialComponent)

public:
    static constexpr uint8_t kTickMask = 1;
    static constexpr float kMenuIdleSeconds = 15.0f;
    static constexpr float kPlayIdleSeconds = 45.0f;

    IdleComponent();
    ~IdleComponent() override;

    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    // Any active input action starts the count again.
    void Tick(float dt, uint8_t groupBits) override;
    // Past the threshold (demo mode only): the idle prompt opens.
    void PostTick(float dt, uint8_t groupBits) override;

    float IdleTime = 0.0f;
};
