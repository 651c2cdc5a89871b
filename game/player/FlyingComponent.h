// FlyingComponent ("Flying"): a flyer that chases the player sideways with a
// capped speed and bobs on a sine wave (12 units, 3 radians per second of
// game time) whose phase is drawn at random once. It faces where it moves
// and fires "OnSetFacing" when that flips. Acts in the fixed step; the
// actor's own integration moves it. Saves its phase and its active flag.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/HashedString.h"
#include "foundation/VTickable.h"

class FlyingComponent : public VSerialComponent, public VTickable
{
    VOST_RTTI(FlyingComponent, VSerialComponent)

public:
    static constexpr uint8_t kTickMask = 6;
    static constexpr float kBobAmplitude = 12.0f;
    static constexpr float kBobRate = 3.0f;

    FlyingComponent();
    ~FlyingComponent() override;

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    // A new flyer draws its phase here.
    void PostSpawn(Handle spawner, bool restored) override;
    HashedString GetDataName() const override;
    // "bNeedsPhaseShiftInit", "PhaseShift", "bActive".
    void Save(EZNode& node, VArray<VString>& strings) override;

    void Tick(float dt, uint8_t groupBits) override;
    void PostTick(float, uint8_t) override {}

    // The random phase, and the entity moved onto its wave; nothing without
    // a random-number component.
    void InitPhase();

    HashedString RNGStream;
    bool NeedsPhaseInit = true;
    float PhaseShift = 0.0f; // radians
    float AccRate = 128.0f;  // units per second squared
    float VelCap = 128.0f;   // units per second
    float MinDist = 48.0f;   // nearer than this the chase keeps its acceleration
    bool Active = true;
};
