// MT19937 generator. Its position is fully given by (seed, sets, index), the
// three numbers that saved random streams keep, and it can be rebuilt from them.
#pragma once

#include <cstdint>

class VMersenneTwister
{
public:
    static constexpr int kStateSize = 624;

    // Seeded from the clock (calendar seconds, low 32 bits).
    VMersenneTwister();
    explicit VMersenneTwister(std::uint32_t seed);
    // Rebuilt at a saved position: seeded, regenerated `sets` times, then at
    // `index`. An index outside 0..623 is wrapped into it.
    VMersenneTwister(std::uint32_t seed, std::int32_t sets, std::int32_t index);
    virtual ~VMersenneTwister();

    void Seed(std::uint32_t seed);
    // Twists all 624 words once; counts in `sets`.
    void Regenerate();
    std::uint32_t Next();

    std::uint32_t GetSeed() const { return seed; }
    std::int32_t GetSets() const { return sets; }
    std::int32_t GetIndex() const { return index; }

private:
    std::uint32_t state[kStateSize];
    // Next word to temper; 0 regenerates first.
    std::int32_t index = 0;
    std::uint32_t seed = 0;
    std::int32_t sets = 0;
};
