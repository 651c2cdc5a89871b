// Fuzz target: the game's NTSC palette reader, and the lookup table built
// from whatever it read.
#include "ExactCopy.h"

#include "game/application/NtscLut.h"
#include "game/application/NtscPaletteFile.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
    {
        return 0;
    }
    const std::unique_ptr<char[]> bytes = ExactCopy(data, size);
    const NtscPaletteFile file = NtscPaletteFile::FromBytes(reinterpret_cast<const uint8_t*>(bytes.get()), size);
    if (file.count < 0 || file.count > NtscPaletteFile::kMaxEntries || file.entriesRead > file.count)
    {
        std::abort();
    }
    NtscPalette palette;
    // Tint and scalars over the tuning range and beyond (0 included), from the input's last bytes.
    const float tint = size > 0 ? 4.6831856f + static_cast<float>(data[size - 1]) / 255.0f : 5.1831856f;
    const float iScalar = size > 1 ? static_cast<float>(data[size - 2]) / 64.0f : 1.75f;
    const float qScalar = size > 2 ? static_cast<float>(data[size - 3]) / 64.0f : 1.0f;
    GenerateNtscPalette(palette, tint, iScalar, qScalar);
    std::vector<uint32_t> texels;
    BuildNtscLutTexels(file, palette, texels);
    return 0;
}
