// Fuzz target: square-wave tune texts, parsed and rendered.
#include "audio/SpeakerTune.h"
#include "audio/VPCSpeakerVoice.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Parses the input as tune text and renders whatever the parser leaves in the tune, since its
// result is not looked at. The parity of the length picks looping, so one byte more takes the
// other path. The second render starts at 8000, where the first ended, so the sequence's carried
// state is tested too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
    {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    VSpeakerTune tune;
    ParseSpeakerTune(text.c_str(), tune);
    tune.loop = size % 2 == 0;
    tune.key = 1;
    VPCSpeakerVoice voice(4410 * 2);
    voice.AddSequence(tune);
    for (VSpeakerSequence& sequence : voice.sequences)
    {
        voice.RenderSequence(sequence, 100, 2000, 8000);
        voice.RenderSequence(sequence, 8000, 8500, 2000);
    }
    return 0;
}
