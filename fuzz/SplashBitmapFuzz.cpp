// Fuzz target: the splash's bitmap reader, given an exact length.
#include "shell/SplashBitmap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 22)
    {
        return 0;
    }
    // An exact copy, so a read past the length is caught.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size > 0 ? size : 1]);
    if (size > 0)
    {
        std::memcpy(bytes.get(), data, size);
    }
    SplashBitmap image;
    if (ReadSplashBitmap(bytes.get(), size, image))
    {
        // Every pixel of the result is there.
        volatile uint8_t sink = 0;
        for (uint8_t b : image.pixels)
        {
            sink = sink ^ b;
        }
        (void)sink;
    }
    return 0;
}
