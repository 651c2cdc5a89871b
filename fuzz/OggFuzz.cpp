// Fuzz target: Ogg Vorbis decoding through our entry-bounded callbacks, the
// stream placed after a few bytes of another entry as inside a package.
#include "audio/VOggSource.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 18)
    {
        return 0;
    }
    std::FILE* file = std::tmpfile();
    if (file == nullptr)
    {
        return 0;
    }
    static const char kBefore[7] = {'b', 'e', 'f', 'o', 'r', 'e', 0};
    static const char kAfter[9] = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0};
    std::fwrite(kBefore, 1, sizeof kBefore, file);
    if (size > 0)
    {
        std::fwrite(data, 1, size, file);
    }
    std::fwrite(kAfter, 1, sizeof kAfter, file);
    std::fseek(file, sizeof kBefore, SEEK_SET);
    VOggSource source;
    source.stream.file = file;
    source.stream.offset = sizeof kBefore;
    source.stream.size = static_cast<int64_t>(size);
    if (source.decoder.Open(source.stream.MakeCallbacks()))
    {
        const int channels = source.decoder.GetChannels();
        source.format = {channels, 44100, 16};
        source.decoder.GetComments();
        source.decoder.GetPcmTotal();
        std::vector<uint8_t> out(16384);
        // Looping and then stopping at the end; both must come back.
        for (int i = 0; i < 4; ++i)
        {
            source.ReadOggSamples(out.data(), static_cast<uint32_t>(out.size()), i >= 2);
        }
        source.decoder.PcmSeek(100);
        source.ReadOggSamples(out.data(), static_cast<uint32_t>(out.size()), true);
    }
    // The source's stream owns the file now.
    return 0;
}
