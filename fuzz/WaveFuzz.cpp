// Fuzz target: the WAVE header walk and the looping sample read.
#include "audio/VWaveSource.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// Puts the input in a temporary file, since the readers work on a C stream, and reads samples only
// if the header was accepted. Without a temporary file the input is skipped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
    {
        return 0;
    }
    std::FILE* file = std::tmpfile();
    if (file == nullptr)
    {
        return 0;
    }
    if (size > 0)
    {
        std::fwrite(data, 1, size, file);
    }
    // C requires a repositioning between writing and reading one stream; this also returns to the
    // first byte.
    std::rewind(file);
    VWaveHeader header;
    if (ReadWaveHeader(file, static_cast<int64_t>(size), header))
    {
        VWaveSource source;
        source.format = {header.channels, header.rate, header.bits};
        source.dataStart = header.dataStart;
        source.dataSpan = header.dataSpan;
        std::vector<uint8_t> out(4096);
        std::fseek(file, static_cast<long>(header.dataStart), SEEK_SET);
        source.ReadWaveSamples(out.data(), static_cast<uint32_t>(out.size()), false, file);
        // Goes on from where the first read left the source and the file, with the flag turned
        // over.
        source.ReadWaveSamples(out.data(), static_cast<uint32_t>(out.size()), true, file);
    }
    std::fclose(file);
    return 0;
}
