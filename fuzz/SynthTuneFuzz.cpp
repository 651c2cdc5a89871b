// Fuzz target: ".vm2" tunes, read and played on the synthesiser voice.
#include "audio/VMultiSynthVoice.h"
#include "audio/VSynthTune.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 18)
    {
        return 0;
    }
    VSynthTune tune;
    tune.Read(data, size, "fuzz.vm2");
    const int32_t rates[3] = {11025, 22050, 44100};
    VMultiSynthVoice voice(rates[size % 3], 4000);
    voice.PlayTune(tune, HashedString::None(), static_cast<int32_t>(size % 4));
    std::vector<int16_t> out(3000);
    voice.RenderOffline(out.data(), static_cast<uint32_t>(out.size()));
    // The write-ahead path, wrapping the buffer.
    voice.RenderQueue(1000, 3000, 1800);
    voice.RenderQueue(3000, 200, 2600);
    return 0;
}
