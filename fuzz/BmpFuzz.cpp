// Fuzz target: the BMP reader of VImage, then the picture's pixels and a save.
#include "ExactCopy.h"

#include "renderer/VImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 22)
    {
        return 0;
    }
    const std::unique_ptr<char[]> bytes = ExactCopy(data, size);
    VImage image;
    if (image.LoadBMPFromMemory(reinterpret_cast<const uint8_t*>(bytes.get()), size))
    {
        volatile uint32_t sink = 0;
        for (int32_t y = 0; y < image.height; ++y)
        {
            for (int32_t x = 0; x < image.width; ++x)
            {
                sink = sink ^ image.GetPixel(x, y).red;
            }
        }
        const std::vector<uint8_t> saved = image.SaveBMPToMemory();
        VImage again;
        if (!again.LoadBMPFromMemory(saved.data(), saved.size()))
        {
            __builtin_trap(); // what we write we read
        }
    }
    return 0;
}
