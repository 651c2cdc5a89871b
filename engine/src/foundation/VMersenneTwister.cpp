// MT19937 generator with a restorable position.
#include "foundation/VMersenneTwister.h"

#include <ctime>

// Produces the MT19937 stream one 32-bit word at a time, twisting the whole state whenever the
// index is back at 0 and tempering each word as it is handed out. Seeding leaves the index at 0,
// so the first draw twists before it reads.
VMersenneTwister::VMersenneTwister()
{
    Seed(static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::time(nullptr))));
}

VMersenneTwister::VMersenneTwister(std::uint32_t s)
{
    Seed(s);
}

VMersenneTwister::VMersenneTwister(std::uint32_t s, std::int32_t savedSets, std::int32_t savedIndex)
{
    Seed(s);
    // Replays the twists from the seed, so the cost grows with savedSets; a negative count replays
    // none.
    for (std::int32_t i = 0; i < savedSets; ++i)
    {
        Regenerate();
    }
    // Saved data is outside input; an index past the state would read beyond it.
    savedIndex %= kStateSize;
    index = savedIndex < 0 ? savedIndex + kStateSize : savedIndex;
}

VMersenneTwister::~VMersenneTwister()
{
    for (std::uint32_t& word : state)
    {
        word = 0;
    }
    index = 0;
}

void VMersenneTwister::Seed(std::uint32_t s)
{
    state[0] = s;
    for (int i = 1; i < kStateSize; ++i)
    {
        state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    }
    index = 0;
    sets = 0;
    seed = s;
}

void VMersenneTwister::Regenerate()
{
    ++sets;
    for (int i = 0; i < kStateSize; ++i)
    {
        // The update is in place: from i = 227 on, (i + 397) % 624 picks words already twisted in
        // this pass, so the loop must run upward.
        const std::uint32_t y = (state[i] & 0x80000000u) | (state[(i + 1) % kStateSize] & 0x7FFFFFFFu);
        state[i] = state[(i + 397) % kStateSize] ^ (y >> 1) ^ ((y & 1u) != 0 ? 0x9908B0DFu : 0u);
    }
}

std::uint32_t VMersenneTwister::Next()
{
    if (index == 0)
    {
        Regenerate();
    }
    std::uint32_t y = state[index];
    index = (index + 1) % kStateSize;
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}
