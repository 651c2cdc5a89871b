// VRunningAverage: the mean of the last 128 samples, counting missing ones
// as 0 (so it starts low and rises as samples arrive).
#pragma once

#include <cstdint>

class VRunningAverage
{
public:
    static constexpr int32_t kSampleCount = 128;

    void Add(float x)
    {
        sum -= samples[next];
        samples[next] = x;
        sum += x;
        next = (next + 1) % kSampleCount;
    }

    float GetValue() const { return sum / static_cast<float>(kSampleCount); }

    float samples[kSampleCount] = {};
    int32_t next = 0;
    float sum = 0.0f;
};
