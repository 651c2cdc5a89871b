// Fuzz target: the synthesiser voice's effect words, with a tone through
// every chain they build.
#include "audio/VMultiSynthVoice.h"
#include "audio/VSynthTune.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Plays one tone, then applies the input's effect words to the same voice, rendering a 256-value
// buffer after each, so later words meet the state earlier ones left.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4 * 64 + 1)
    {
        return 0;
    }
    const int32_t rates[3] = {11025, 22050, 44100};
    VMultiSynthVoice voice(rates[data[0] % 3], 0);
    VSynthTune tone;
    // Only the low four bits of the first byte survive the shift: 0x35 gives 0x5F450000, and also
    // picks 44100.
    tone.frames[0].notes[0] = VSynthTune::DecodeNote(0x0F450000u | static_cast<uint32_t>(data[0]) << 28);
    tone.frames[0].notes[2] = VSynthTune::DecodeNote(0x0F300000u);
    tone.frames[0].notes[3] = VSynthTune::DecodeNote(0xCF900000u);
    voice.PlayTune(tone, HashedString::None(), 0);
    std::vector<int16_t> out(256);
    // One to three leftover bytes are ignored. Words start at offset 1, hence the memcpy instead
    // of an aligned load.
    for (size_t at = 1; at + 4 <= size; at += 4)
    {
        uint32_t word = 0;
        std::memcpy(&word, data + at, 4);
        voice.ApplyEffectWord(word);
        voice.RenderOffline(out.data(), static_cast<uint32_t>(out.size()));
    }
    return 0;
}
