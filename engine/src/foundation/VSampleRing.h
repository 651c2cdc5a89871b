// VSampleRing: a fixed ring of 128 float samples for running statistics.
//
// The ring never grows; how samples are written and averaged belongs to its
// user. It owns its samples, so it cannot be copied.
#pragma once

#include <cstdint>

class VSampleRing
{
public:
    static constexpr uint32_t kDefaultSize = 128;

    uint32_t size;
    float* samples;
    uint32_t next;
    float value;

    // All samples start at 0.
    VSampleRing();
    ~VSampleRing();

    VSampleRing(const VSampleRing&) = delete;
    VSampleRing& operator=(const VSampleRing&) = delete;
};
