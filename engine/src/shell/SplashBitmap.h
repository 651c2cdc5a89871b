// The splash's bitmap reader: uncompressed 24-bit BMP files only.
//
// Rows are copied by the file's stride (rows padded to 4 bytes), so any
// width reads correctly; every other form is refused and nothing is read
// beyond the given bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SplashBitmap
{
    // Larger pictures are refused.
    static constexpr int32_t kMaxSide = 16384;

    int32_t width = 0;
    int32_t height = 0;
    // Blue, green, red per pixel, top row first, width * 3 bytes a row.
    std::vector<uint8_t> pixels;
};

// True with the picture in out; false (out emptied) for anything but a whole
// uncompressed 24-bit bitmap with a 40-byte information header whose rows
// follow the headers directly.
bool ReadSplashBitmap(const uint8_t* bytes, size_t size, SplashBitmap& out);
