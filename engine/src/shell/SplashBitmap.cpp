// Reads the splash's 24-bit bitmap.
#include "shell/SplashBitmap.h"

#include <cstring>

namespace
{
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kHeadersSize = kFileHeaderSize + kInfoHeaderSize;

// Built byte by byte, low byte first, so neither the alignment of the data nor the byte order of
// the machine matters.
uint16_t U16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
} // namespace

bool ReadSplashBitmap(const uint8_t* bytes, size_t size, SplashBitmap& out)
{
    // Emptied before the first check, so each refusal below leaves no old picture behind.
    out = SplashBitmap();
    if (bytes == nullptr || size < kHeadersSize || bytes[0] != 'B' || bytes[1] != 'M')
    {
        return false;
    }
    const uint8_t* info = bytes + kFileHeaderSize;
    const uint32_t headerSize = U32(info);
    const int32_t width = static_cast<int32_t>(U32(info + 4));
    const int32_t rawHeight = static_cast<int32_t>(U32(info + 8));
    const uint16_t planes = U16(info + 12);
    const uint16_t bits = U16(info + 14);
    const uint32_t compression = U32(info + 16);
    if (headerSize != kInfoHeaderSize || planes != 1 || bits != 24 || compression != 0)
    {
        return false;
    }
    // A negative height stores the rows top first.
    const bool topDown = rawHeight < 0;
    // Both ends of the height are checked before it is negated, since the smallest int32_t has no
    // positive counterpart.
    if (width <= 0 || width > SplashBitmap::kMaxSide || rawHeight == 0 ||
        rawHeight < -SplashBitmap::kMaxSide || rawHeight > SplashBitmap::kMaxSide)
    {
        return false;
    }
    const int32_t height = topDown ? -rawHeight : rawHeight;
    const size_t row = static_cast<size_t>(width) * 3;
    // Rounds up to a multiple of 4: a width of 5 has 15 bytes a row and a stride of 16.
    const size_t stride = (row + 3) & ~static_cast<size_t>(3);
    // Dividing the bytes that are left avoids a product that could overflow. The last row must
    // have its padding too.
    if ((size - kHeadersSize) / stride < static_cast<size_t>(height))
    {
        return false;
    }
    out.width = width;
    out.height = height;
    out.pixels.resize(row * static_cast<size_t>(height));
    const uint8_t* data = bytes + kHeadersSize;
    for (int32_t y = 0; y < height; ++y)
    {
        // Bottom-up files are flipped: with height 3, output row 0 comes from file row 2. The
        // padding is left out of the copy.
        const int32_t fileRow = topDown ? y : height - 1 - y;
        std::memcpy(out.pixels.data() + row * static_cast<size_t>(y),
                    data + stride * static_cast<size_t>(fileRow), row);
    }
    return true;
}
