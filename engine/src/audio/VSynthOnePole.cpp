// The synthesiser's one-pole filters.
#include "audio/VSynthOnePole.h"

// Filters each sample with a first-order recursion whose alpha is fixed here by the mode; each
// state remembers one input and one output.
VSynthOnePole::VSynthOnePole(Mode mode, float rc, float sampleTime)
    : mode(mode), rc(rc), alpha(mode == kLowPass ? sampleTime / (rc + sampleTime) : rc / (rc + sampleTime))
{
}

void VSynthOnePole::SaveState()
{
    states[1] = states[0];
}

void VSynthOnePole::Process(float* sample, int state)
{
    State& s = states[state != 0 ? 1 : 0];
    const float x = *sample;
    // Low-pass with alpha 0.25: from 0, inputs 1, 1 give 0.25, 0.4375.
    const float y = mode == kLowPass ? s.previousOutput + alpha * (x - s.previousOutput)
                                     : alpha * (s.previousOutput + x - s.previousInput);
    s.previousInput = x;
    s.previousOutput = y;
    *sample = y;
}
