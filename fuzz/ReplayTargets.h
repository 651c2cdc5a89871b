// The fuzz targets the replay program holds: each target's entry, renamed from
// LLVMFuzzerTestOneInput when it is linked beside the others, under its target name.
#pragma once

#include <cstddef>
#include <cstdint>

struct ReplayTarget
{
    const char* name;
    int (*entry)(const uint8_t* data, size_t size);
};

// Filled by the build from the targets fuzz/CMakeLists.txt declares.
extern const ReplayTarget kReplayTargets[];
extern const size_t kReplayTargetCount;
