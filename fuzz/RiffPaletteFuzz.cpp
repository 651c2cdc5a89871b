// Fuzz target: the RIFF palette reader, into a picture and into the fixed palette.
#include "ExactCopy.h"

#include "renderer/VImage.h"
#include "renderer/VNesPalette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
    {
        return 0;
    }
    const std::unique_ptr<char[]> bytes = ExactCopy(data, size);
    const auto* in = reinterpret_cast<const uint8_t*>(bytes.get());
    VImage image;
    image.Create(1, 1, 1, 0);
    image.LoadPaletteFromMemory(in, size);
    VNesPalette palette;
    palette.LoadFromMemory(in, size);
    float colour[4];
    palette.GetColorFloat(0x123456, colour);
    return 0;
}
