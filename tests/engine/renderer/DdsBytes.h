// DDS files built in memory for the texture tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

struct DdsSpec
{
    uint32_t width = 4;
    uint32_t height = 4;
    uint32_t mipCount = 1;
    bool mipFlag = false;
    bool cube = false;
    const char* fourCC = nullptr; // else RGB
    uint32_t bits = 32;
    bool rgbFlag = true;
};

inline void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
    {
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// Header only; the caller appends the level data.
inline std::vector<uint8_t> DdsHeader(const DdsSpec& s)
{
    std::vector<uint8_t> b(128, 0);
    std::memcpy(b.data(), "DDS ", 4);
    PutU32(b, 4, 124);
    PutU32(b, 8, 0x1007 | (s.mipFlag ? 0x20000u : 0u));
    PutU32(b, 12, s.height);
    PutU32(b, 16, s.width);
    PutU32(b, 28, s.mipCount);
    PutU32(b, 76, 32);
    if (s.fourCC != nullptr)
    {
        PutU32(b, 80, 0x4);
        std::memcpy(b.data() + 84, s.fourCC, 4);
    }
    else if (s.rgbFlag)
    {
        PutU32(b, 80, 0x40 | (s.bits == 32 ? 0x1u : 0u));
        PutU32(b, 88, s.bits);
        PutU32(b, 92, 0x00FF0000);
        PutU32(b, 96, 0x0000FF00);
        PutU32(b, 100, 0x000000FF);
        PutU32(b, 104, s.bits == 32 ? 0xFF000000u : 0u);
    }
    PutU32(b, 108, 0x1000 | (s.cube ? 0x8u : 0u));
    PutU32(b, 112, s.cube ? 0xFE00u : 0u);
    return b;
}

// One 4x4 DXT1 colour block of a single 5:6:5 colour (all indices 0).
inline void AppendColourBlock(std::vector<uint8_t>& b, uint16_t rgb565)
{
    b.push_back(static_cast<uint8_t>(rgb565));
    b.push_back(static_cast<uint8_t>(rgb565 >> 8));
    b.push_back(0); // colour 1: black, so colour 0 > colour 1 (four-colour mode)
    b.push_back(0);
    b.insert(b.end(), 4, 0);
}

// An opaque alpha half of a DXT2-5 block.
inline void AppendOpaqueAlpha(std::vector<uint8_t>& b, bool interpolated)
{
    if (interpolated)
    {
        b.push_back(255);
        b.push_back(0);
        b.insert(b.end(), 6, 0); // every pixel alpha 0 = 255
    }
    else
    {
        b.insert(b.end(), 8, 0xFF);
    }
}
