// Smooth two-dimensional noise: a few octaves, each moving along one closed
// path through 32 fixed points, faster by the golden ratio per octave and
// weighted down by the same ratio.
//
// It registers itself with the tick manager at frame start (group 1, order 0).
#pragma once

#include "foundation/VTickable.h"
#include "foundation/VVec2.h"

#include <cstdint>
#include <vector>

class VNoise : public VTickable
{
public:
    struct Octave
    {
        std::int32_t sampleIndex = 0;
        float phase = 0.0f; // 0..1 along the path segment after sampleIndex
    };

    VNoise();
    ~VNoise() override;

    // Back to the defaults with a random start for every octave. Uses the C
    // library's rand, which nothing here seeds.
    void Init();

    // Advances every octave by dt (seconds) times speed and scale; a step
    // that is not finite changes nothing.
    void Tick(float dt, uint8_t passMask = 1) override;
    void PostTick(float, uint8_t) override {}

    // The current value, within the hull of the path's points.
    VVec2 Sample() const;

    float GetSpeed() const { return speed; }
    void SetSpeed(float value) { speed = value; }
    float GetScale() const { return scale; }
    void SetScale(float value) { scale = value; }
    float GetPersistence() const { return persistence; }
    float GetNormaliser() const { return normaliser; }
    std::int32_t GetSampleCount() const { return sampleCount; }
    std::int32_t GetOctaveCount() const { return octaveCount; }
    VVec2 GetSamplePoint(std::int32_t i) const { return samples[static_cast<std::size_t>(i)]; }
    // i in 0..GetOctaveCount()-1.
    Octave& GetOctave(std::int32_t i) { return octaves[static_cast<std::size_t>(i)]; }
    const Octave& GetOctave(std::int32_t i) const { return octaves[static_cast<std::size_t>(i)]; }

private:
    float speed = 1.0f;
    std::int32_t sampleCount = 32;
    std::int32_t octaveCount = 3;
    float persistence = 0.618034f;
    float scale = 1.0f;
    float normaliser = 0.5f;
    std::vector<VVec2> samples;
    std::vector<Octave> octaves;
};
