// The DDS reader.
#include "renderer/DdsReader.h"

#include <cstring>

namespace
{
// Checks a DDS header, turns its fields into a DdsImage and then walks the level data, storing a
// pointer to the start of each level instead of copying it. The walk measures levels with
// DdsLevelBytes, which reads the image's size, format and sourceBytesPerPixel, so those have to be
// filled in first.
constexpr uint32_t kHeaderBytes = 124;
constexpr uint32_t kFlagMipCount = 0x20000;
constexpr uint32_t kPixelFourCC = 0x4;
constexpr uint32_t kPixelRgb = 0x40;
constexpr uint32_t kCaps2Cube = 0x200;
constexpr int32_t kMaxSide = 16384;
// A full chain for kMaxSide: 16384 is 2 to the 14th, so halving down to 1 gives 15 levels.
constexpr int32_t kMaxLevels = 15;

// Assembles little-endian bytes one at a time, so neither alignment nor the host's byte order
// matters.
uint32_t U32At(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool Fail(std::string& error, const char* why)
{
    error = why;
    return false;
}
} // namespace

int32_t DdsLevelWidth(const DdsImage& image, int32_t level)
{
    // Halving stops at 1: a 16x4 image has levels 16x4, 8x2, 4x1, 2x1 and 1x1.
    const int32_t w = image.width >> level;
    return w < 1 ? 1 : w;
}

int32_t DdsLevelHeight(const DdsImage& image, int32_t level)
{
    const int32_t h = image.height >> level;
    return h < 1 ? 1 : h;
}

size_t DdsLevelBytes(const DdsImage& image, int32_t level)
{
    const size_t w = static_cast<size_t>(DdsLevelWidth(image, level));
    const size_t h = static_cast<size_t>(DdsLevelHeight(image, level));
    if (platform::IsCompressedFormat(image.format))
    {
        const size_t bw = w / 4 < 1 ? 1 : w / 4;
        const size_t bh = h / 4 < 1 ? 1 : h / 4;
        return bw * bh * static_cast<size_t>(platform::FormatUnitBytes(image.format));
    }
    return w * h * static_cast<size_t>(image.sourceBytesPerPixel);
}

bool ReadDds(const uint8_t* bytes, size_t size, DdsImage& out, std::string& error)
{
    // Drops the results of an earlier call and sets the format back to Unknown, which the search
    // for a compression code relies on. A refusal further down can leave some fields filled, so
    // out is meaningful only after true.
    out = {};
    if (bytes == nullptr || size < 4 + kHeaderBytes)
    {
        return Fail(error, "shorter than its header");
    }
    if (std::memcmp(bytes, "DDS ", 4) != 0)
    {
        return Fail(error, "no \"DDS \" signature");
    }
    const uint8_t* h = bytes + 4;
    if (U32At(h) != kHeaderBytes)
    {
        return Fail(error, "unknown header size");
    }
    const uint32_t flags = U32At(h + 4);
    const uint32_t height = U32At(h + 8);
    const uint32_t width = U32At(h + 12);
    const uint32_t mipCount = U32At(h + 24);
    const uint32_t pixelFlags = U32At(h + 76);
    const uint32_t bitCount = U32At(h + 84);
    const uint32_t caps2 = U32At(h + 108);
    // Tested while still unsigned, so a value too big for int32_t is refused before the casts.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
    {
        return Fail(error, "size out of range");
    }
    out.width = static_cast<int32_t>(width);
    out.height = static_cast<int32_t>(height);
    out.cube = (caps2 & kCaps2Cube) != 0;
    if (out.cube && width != height)
    {
        return Fail(error, "a cube map whose faces are not square");
    }
    out.levels = (flags & kFlagMipCount) != 0 ? static_cast<int32_t>(mipCount) : 1;
    if (out.levels < 1)
    {
        out.levels = 1;
    }
    if (out.levels > kMaxLevels)
    {
        return Fail(error, "too many mip levels");
    }
    if ((pixelFlags & kPixelFourCC) != 0)
    {
        static const struct
        {
            const char* code;
            platform::PixelFormat format;
        } kCodes[] = {{"DXT1", platform::PixelFormat::Dxt1},
                      {"DXT2", platform::PixelFormat::Dxt2},
                      {"DXT3", platform::PixelFormat::Dxt3},
                      {"DXT4", platform::PixelFormat::Dxt4},
                      {"DXT5", platform::PixelFormat::Dxt5}};
        for (const auto& code : kCodes)
        {
            if (std::memcmp(h + 80, code.code, 4) == 0)
            {
                out.format = code.format;
            }
        }
        if (out.format == platform::PixelFormat::Unknown)
        {
            return Fail(error, "a compression other than DXT1-DXT5");
        }
    }
    else if ((pixelFlags & kPixelRgb) != 0)
    {
        if (bitCount == 32)
        {
            out.format = platform::PixelFormat::A8R8G8B8;
            out.sourceBytesPerPixel = 4;
        }
        else if (bitCount == 24)
        {
            out.format = platform::PixelFormat::X8R8G8B8;
            // A pixel takes 3 bytes in the file although the format above is a 32-bit one; level
            // sizes follow the file.
            out.sourceBytesPerPixel = 3;
        }
        else
        {
            return Fail(error, "RGB data other than 24 or 32 bits");
        }
    }
    else
    {
        return Fail(error, "neither DXT nor RGB data");
    }
    size_t at = 4 + kHeaderBytes;
    const int32_t faces = out.cube ? 6 : 1;
    // Level l of face f ends up at index f * levels + l. A flat 4x4 32-bit image with three levels
    // takes 64, 16 and 4 bytes, at offsets 128, 192 and 208.
    for (int32_t face = 0; face < faces; ++face)
    {
        for (int32_t level = 0; level < out.levels; ++level)
        {
            const size_t n = DdsLevelBytes(out, level);
            // Comparing with what is left avoids a sum that could wrap, and testing at first keeps
            // the subtraction from going below zero.
            if (at > size || n > size - at)
            {
                out.levelData.clear();
                return Fail(error, "shorter than its levels");
            }
            out.levelData.push_back(bytes + at);
            at += n;
        }
    }
    return true;
}
