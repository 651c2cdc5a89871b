// The synthesiser's DC remover.
#include "audio/VSynthDCRemover.h"

#include <algorithm>
#include <cmath>

// Subtracts gain times the mean of the last windowLength inputs, kept as a running sum over a
// ring, so the cost per sample does not grow with the window. Both rings start as zeros.
VSynthDCRemover::VSynthDCRemover(float windowSeconds, float rate, float gain)
    : gain(gain), windowLength(std::max(1, static_cast<int32_t>(std::floor(windowSeconds * rate)))),
      inverseLength(1.0f / static_cast<float>(windowLength))
{
    for (State& s : states)
    {
        s.ring.assign(static_cast<size_t>(windowLength), 0.0f);
    }
}

void VSynthDCRemover::SaveState()
{
    states[1].ring = states[0].ring;
    states[1].next = states[0].next;
    states[1].sum = states[0].sum;
}

void VSynthDCRemover::Process(float* sample, int state)
{
    State& s = states[state != 0 ? 1 : 0];
    const float x = *sample;
    // next marks the oldest input, which must leave the sum before it is overwritten.
    s.sum -= s.ring[static_cast<size_t>(s.next)];
    s.ring[static_cast<size_t>(s.next)] = x;
    s.sum += x;
    s.next = s.next + 1 == windowLength ? 0 : s.next + 1;
    *sample = x - inverseLength * s.sum * gain;
}
