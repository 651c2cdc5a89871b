// Fuzz target: the ".vir" recording reader; what it accepts must write and
// read back to the same events.
#include "input/VInputRecorder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VInputRecorder* recorder = VInputRecorder::GetInstance();
    if (!recorder->ReadRecording(data, size))
    {
        return 0;
    }
    const std::string first = recorder->WriteRecording();
    if (!recorder->ReadRecording(reinterpret_cast<const uint8_t*>(first.data()), first.size()) ||
        recorder->WriteRecording() != first)
    {
        std::abort();
    }
    return 0;
}
