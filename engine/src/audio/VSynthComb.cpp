// The reverb's feedback comb.
#include "audio/VSynthComb.h"

#include <algorithm>
#include <cmath>

// Feeds each output back into a ring, so a sample returns, weakened, one ring length later. The
// two states have separate rings and positions; SaveState copies the first to the second, which
// can then run on without disturbing it.
int32_t VSynthComb::LengthFor(float delayMs, float rate)
{
    const double n = std::trunc(static_cast<double>(delayMs) / 1000.0 * static_cast<double>(rate));
    return n >= 1.0 && n < 1.0e8 ? static_cast<int32_t>(n) : 0;
}

VSynthComb::VSynthComb(float delayMs, float rate, float dry, float wet, float attenSpeed)
    : attenSpeed(attenSpeed), dry(dry), wet(wet), length(std::max(1, LengthFor(delayMs, rate)))
{
    for (State& s : states)
    {
        s.ring.assign(static_cast<size_t>(length), 0.0f);
    }
}

void VSynthComb::SaveState()
{
    states[1].ring = states[0].ring;
    states[1].index = states[0].index;
}

void VSynthComb::Process(float* sample, int state)
{
    State& s = states[state != 0 ? 1 : 0];
    const float x = *sample;
    float& slot = s.ring[static_cast<size_t>(s.index)];
    const float del = slot;
    // With wet 0.5, dry 1 and attenSpeed 1, a delayed 1 against input 0 gives 0.25 instead of 0.5.
    const float y = wet * del / (1.0f + attenSpeed * std::fabs(del - x)) + dry * x;
    slot = y;
    // A compare, not a modulo: this runs for every sample of every comb.
    s.index = s.index + 1 == length ? 0 : s.index + 1;
    *sample = y;
}
