// VSynthDCRemover: subtracts the mean of the last L inputs (L = 5 ms of samples).
#pragma once

#include "audio/VSynthEffect.h"

#include <cstdint>
#include <vector>

class VSynthDCRemover : public VSynthEffect
{
public:
    // L = floor(window seconds x rate), at least 1.
    VSynthDCRemover(float windowSeconds, float rate, float gain);

    void SaveState() override;
    void Process(float* sample, int state) override;

    int32_t GetWindowLength() const { return windowLength; }

    float gain;
    int32_t windowLength;
    float inverseLength;

private:
    struct State
    {
        std::vector<float> ring;
        int32_t next = 0;
        float sum = 0.0f;
    };
    State states[2];
};
