// VSynthOnePole: a one-pole low-pass or high-pass filter.
#pragma once

#include "audio/VSynthEffect.h"

#include <cstdint>

class VSynthOnePole : public VSynthEffect
{
public:
    enum Mode : int32_t
    {
        kLowPass = 0,
        kHighPass = 1,
    };

    // RC = 1 / (2 pi f); alpha from RC and the sample time.
    VSynthOnePole(Mode mode, float rc, float sampleTime);

    void SaveState() override;
    void Process(float* sample, int state) override;

    int32_t mode;
    float rc;
    float alpha;

private:
    struct State
    {
        float previousInput = 0.0f;
        float previousOutput = 0.0f;
    };
    State states[2];
};
