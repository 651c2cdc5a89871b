// BulletComponent ("Bullet"): an emitter of bullet streams. Each "Stream"
// child fires a fresh "Bullet.vdd" entity every Rate seconds after a first
// delay of Phase, launched at Speed along Angle (degrees, 0 along +x, 90 up
// the screen) with a constant downward Gravity and a "Bounces" datum. What a
// bullet does on contact is its own definition's. A stream whose Rate is not
// above 0 would fire without end in one step: it is refused at Load with a
// log line, and no stream fires more than kMaxShotsPerStep bullets in one
// step. Timers restart from Phase at every spawn; nothing is saved.
// Without a spatial component the emitter neither fires nor runs its timers.
// Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VArray.h"
#include "foundation/VTickable.h"
#include "foundation/VVec3.h"

class VEntity;

class BulletComponent : public VSerialComponent, public VTickable
{
    VOST_RTTI(BulletComponent, VSerialComponent)

public:
    static constexpr uint8_t kTickMask = 6;
    // A stream fires at most this many bullets in one step.
    static constexpr int32_t kMaxShotsPerStep = 64;

    struct Stream
    {
        float timer = 0.0f;
        float Rate = 0.0f;
        float Phase = 0.0f;
        float Speed = 0.0f;
        float Angle = 0.0f;
        float Gravity = 0.0f;
        int32_t Bounces = 0;
    };

    BulletComponent();
    ~BulletComponent() override;

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    // The fixed step runs the timers and fires.
    void Tick(float dt, uint8_t groupBits) override;
    void PostTick(float, uint8_t) override {}

    // One bullet of the stream from the emitter's spatial position; null
    // when the spawn failed.
    VEntity* Fire(const Stream& stream, const VVec3& from);

    VArray<Stream> Streams;
};
