// Fuzz target: DXT block decoding, for every DXT kind and image sizes that
// do not fall on whole blocks.
#include "platform/GraphicsDxt.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using platform::PixelFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
    {
        return 0;
    }
    static const PixelFormat kFormats[] = {PixelFormat::Dxt1, PixelFormat::Dxt2, PixelFormat::Dxt3,
                                           PixelFormat::Dxt4, PixelFormat::Dxt5, PixelFormat::A8R8G8B8};
    const PixelFormat format = kFormats[data[0] % 6];
    const int width = 1 + data[1] % 64;
    const int height = 1 + data[2] % 64;
    const int blockBytes = format == PixelFormat::Dxt1 ? 8 : 16;
    const int blocksAcross = (width + 3) / 4;
    const int blocksDown = (height + 3) / 4;
    const int pitch = blocksAcross * blockBytes;
    // The blocks in storage of exactly their size, so a read past them is caught.
    const size_t needed = static_cast<size_t>(pitch) * blocksDown;
    std::vector<uint8_t> blocks(needed);
    for (size_t i = 0; i < needed; ++i)
    {
        blocks[i] = data[3 + i % (size - 3)];
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    const bool decoded =
        platform::DecodeDxtImage(format, width, height, blocks.data(), pitch, pixels.data(), width * 4);
    if (decoded == (format == PixelFormat::A8R8G8B8))
    {
        std::abort();
    }
    uint8_t block[64];
    if (decoded)
    {
        platform::DecodeDxtBlock(format, blocks.data(), block);
    }
    return 0;
}
