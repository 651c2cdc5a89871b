// Fuzz target: the DDS reader, then every level it reports is read whole.
#include "ExactCopy.h"

#include "renderer/DdsReader.h"

// Parses an exact-length copy of the input and, on success, sums up each stored level byte by
// byte, so a computed size larger than the stored data becomes an out-of-range read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 22)
    {
        return 0;
    }
    const std::unique_ptr<char[]> bytes = ExactCopy(data, size);
    DdsImage image;
    std::string error;
    if (ReadDds(reinterpret_cast<const uint8_t*>(bytes.get()), size, image, error))
    {
        // Volatile, so the compiler can't drop the reads.
        volatile uint8_t sink = 0;
        for (size_t i = 0; i < image.levelData.size(); ++i)
        {
            // The index wraps at the level count: with 3 levels, entry 4 is measured as level 1.
            const size_t n =
                DdsLevelBytes(image, static_cast<int32_t>(i % static_cast<size_t>(image.levels)));
            for (size_t b = 0; b < n; ++b)
            {
                sink = sink ^ image.levelData[i][b];
            }
        }
    }
    return 0;
}
