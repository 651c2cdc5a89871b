// VSynthComb: a feedback comb of the reverb. Its feedback weakens where the
// delayed signal differs much from the input.
#pragma once

#include "audio/VSynthEffect.h"

#include <cstdint>
#include <vector>

class VSynthComb : public VSynthEffect
{
public:
    // N = trunc(delay ms / 1000 x rate); callers make no comb of N < 1.
    VSynthComb(float delayMs, float rate, float dry, float wet, float attenSpeed);

    // The ring length a delay gives at the rate.
    static int32_t LengthFor(float delayMs, float rate);

    void SaveState() override;
    void Process(float* sample, int state) override;

    int32_t GetLength() const { return length; }

    float attenSpeed;
    float dry;
    float wet;
    int32_t length;

private:
    struct State
    {
        std::vector<float> ring;
        int32_t index = 0;
    };
    State states[2];
};
