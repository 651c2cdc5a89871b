// SineWaveComponent ("SineWave"): moves its entity sideways at a constant
// speed while it bobs on a sine wave. Made by a spawner, it enters just
// outside the room's (or the camera's) edge away from the player, at a
// random height inside the bounds, or near the player's height when asked;
// a stunned mover stops and later resumes on the same wave. Acts in the
// fixed step before ordinary actors; saves nothing.
//
// "XSpeed" and "WaveFreq" divide the wave's timing, so a value of 0 (or one
// that is no number) is refused at Load and the default kept.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VTickable.h"

class SineWaveComponent : public VSerialComponent, public VTickable
{
    VOST_RTTI(SineWaveComponent, VSerialComponent)

public:
    static constexpr uint8_t kTickMask = 6;
    static constexpr int32_t kTickOrder = -50;
    // A player this near an edge makes the mover enter from the other one.
    static constexpr float kEdgeMargin = 64.0f;
    // The entry line lies this far outside the bounds.
    static constexpr float kEntryOffset = 16.0f;

    SineWaveComponent();
    ~SineWaveComponent() override;

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    // The entry placement when a spawner made the entity (see above).
    void PostSpawn(Handle spawner, bool restored) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    void Tick(float dt, uint8_t groupBits) override;
    void PostTick(float, uint8_t) override {}

    float Elapsed = 0.0f;
    float StartX = 0.0f;
    float StartY = 0.0f;
    float XSpeed = 64.0f;   // units per second; the facing sets its sign
    float WaveMag = 80.0f;  // peak to peak
    float WaveFreq = 96.0f; // horizontal length of one wave
    float WavePhase = 0.0f; // in waves
    bool StartNearPlayerY = false;
    float NearPlayerYRange = 0.0f;
    float NearPlayerYOffset = 0.0f;
    bool UseCameraBounds = false;
};
