// Pixels read back from a GL target as BGRA bytes, top row first: one
// pixel as a colour, and the whole picture dumped for a person to look at.
#pragma once

#include "renderer/VImage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace gltest
{
// The opaque 0xFFRRGGBB colour at (x, y) of BGRA bytes `width` pixels wide.
inline uint32_t PixelAt(const std::vector<uint8_t>& pixels, int32_t width, int x, int y)
{
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

// With VOST_RENDER_DUMP=<folder> set, saves the BGRA bytes there as a BMP
// named `name`, so a person can look at what was read back: 24-bit, or
// 32-bit keeping the alpha the pixels were read with.
inline void DumpBmp(const std::vector<uint8_t>& pixels, int32_t width, int32_t height, const std::string& name,
                    bool keepAlpha = false)
{
    const char* dump = std::getenv("VOST_RENDER_DUMP");
    if (dump == nullptr || pixels.size() < static_cast<size_t>(width) * height * 4)
    {
        return;
    }
    VImage image;
    image.Create(width, height, keepAlpha ? 4 : 3, keepAlpha ? 0 : 24);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            uint32_t argb = PixelAt(pixels, width, x, y);
            if (keepAlpha)
            {
                std::memcpy(&argb, &pixels[(static_cast<size_t>(y) * width + x) * 4], 4);
            }
            image.SetPixel(x, y, argb);
        }
    }
    image.SaveBMP((std::string(dump) + "/" + name).c_str());
}
} // namespace gltest
