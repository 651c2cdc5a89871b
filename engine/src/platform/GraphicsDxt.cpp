// Decoding of DXT1-DXT5 block-compressed images.
#include "platform/GraphicsDxt.h"

#include <algorithm>
#include <cstring>

namespace platform
{

namespace
{

// Turns 4x4 DXT blocks into B, G, R, A bytes, keeping no state between calls. DecodeDxtImage walks
// the blocks of an image and hands each to DecodeDxtBlock, which first writes the colours through
// DecodeColour and then, for the kinds with an alpha part, replaces the fourth byte of each pixel.
// Expand565 widens an end point by repeating its top bits in the low ones, so 31 becomes 255 and 0
// stays 0. Dxt2 and Dxt4 take the same path as Dxt3 and Dxt5, so their colours come out as stored,
// still premultiplied.
void Expand565(uint16_t c, int out[3])
{
    int r = (c >> 11) & 31;
    int g = (c >> 5) & 63;
    int b = c & 31;
    out[0] = (b << 3) | (b >> 2);
    out[1] = (g << 2) | (g >> 4);
    out[2] = (r << 3) | (r >> 2);
}

// Colour part of every DXT kind: two 5:6:5 end points and 2-bit indices.
void DecodeColour(const uint8_t* block, bool allowTransparent, uint8_t out[64])
{
    uint16_t c0 = static_cast<uint16_t>(block[0] | (block[1] << 8));
    uint16_t c1 = static_cast<uint16_t>(block[2] | (block[3] << 8));
    int e0[3];
    int e1[3];
    Expand565(c0, e0);
    Expand565(c1, e1);
    int palette[4][4];
    for (int k = 0; k < 3; ++k)
    {
        palette[0][k] = e0[k];
        palette[1][k] = e1[k];
    }
    palette[0][3] = palette[1][3] = 255;
    // The raw 16-bit order of the end points picks the mode: c0 above c1 gives two blends at
    // thirds, otherwise a midpoint and transparent black. Channels 255 and 0 give 170 and 85, or
    // 127 for the midpoint. Kinds with their own alpha part pass false and get four colours in
    // either order.
    if (c0 > c1 || !allowTransparent)
    {
        for (int k = 0; k < 3; ++k)
        {
            palette[2][k] = (2 * e0[k] + e1[k]) / 3;
            palette[3][k] = (e0[k] + 2 * e1[k]) / 3;
        }
        palette[2][3] = palette[3][3] = 255;
    }
    else
    {
        for (int k = 0; k < 3; ++k)
        {
            palette[2][k] = (e0[k] + e1[k]) / 2;
            palette[3][k] = 0;
        }
        palette[2][3] = 255;
        palette[3][3] = 0;
    }
    uint32_t bits = static_cast<uint32_t>(block[4]) | (static_cast<uint32_t>(block[5]) << 8) |
                    (static_cast<uint32_t>(block[6]) << 16) | (static_cast<uint32_t>(block[7]) << 24);
    for (int i = 0; i < 16; ++i)
    {
        // Pixel 0 has the lowest two bits; pixel 5 (second row, second column) has bits 10 and 11.
        int index = (bits >> (2 * i)) & 3;
        for (int k = 0; k < 4; ++k)
        {
            out[i * 4 + k] = static_cast<uint8_t>(palette[index][k]);
        }
    }
}

} // namespace

void DecodeDxtBlock(PixelFormat format, const uint8_t* block, uint8_t out[64])
{
    switch (format)
    {
        case PixelFormat::Dxt1:
            DecodeColour(block, true, out);
            return;
        case PixelFormat::Dxt2:
        case PixelFormat::Dxt3:
            // Has to come before the alpha loop, because DecodeColour sets every alpha byte to
            // 255.
            DecodeColour(block + 8, false, out);
            for (int i = 0; i < 16; ++i)
            {
                // Two pixels share a byte, the even one in its low half. Times 17 stretches 0-15
                // to 0-255.
                int a = (block[i / 2] >> ((i % 2) * 4)) & 15;
                out[i * 4 + 3] = static_cast<uint8_t>(a * 17);
            }
            return;
        case PixelFormat::Dxt4:
        case PixelFormat::Dxt5:
        {
            DecodeColour(block + 8, false, out);
            int a0 = block[0];
            int a1 = block[1];
            int alpha[8] = {a0, a1};
            // Six blends when a0 is larger, else four blends plus fixed 0 and 255; equal end
            // points take the second form. For 255 and 0, alpha[2] is 6 * 255 / 7 = 218.
            if (a0 > a1)
            {
                for (int k = 1; k < 7; ++k)
                {
                    alpha[k + 1] = ((7 - k) * a0 + k * a1) / 7;
                }
            }
            else
            {
                for (int k = 1; k < 5; ++k)
                {
                    alpha[k + 1] = ((5 - k) * a0 + k * a1) / 5;
                }
                alpha[6] = 0;
                alpha[7] = 255;
            }
            // Sixteen 3-bit indices fill 48 bits and some cross a byte border (pixel 2 uses bits 6
            // to 8), so the six bytes are joined first.
            uint64_t bits = 0;
            for (int k = 0; k < 6; ++k)
            {
                bits |= static_cast<uint64_t>(block[2 + k]) << (8 * k);
            }
            for (int i = 0; i < 16; ++i)
            {
                out[i * 4 + 3] = static_cast<uint8_t>(alpha[(bits >> (3 * i)) & 7]);
            }
            return;
        }
        default:
            std::memset(out, 0, 64);
            return;
    }
}

// The source holds whole blocks even when a side is no multiple of four: width 5 reads two blocks
// across, and the last three columns of the second are dropped, so nothing is written past the
// width or height.
bool DecodeDxtImage(PixelFormat format, int width, int height, const uint8_t* src, int srcPitch, uint8_t* dst,
                    int dstPitch)
{
    if (!IsCompressedFormat(format))
    {
        return false;
    }
    int unit = FormatUnitBytes(format);
    int blocksX = std::max(1, (width + 3) / 4);
    int blocksY = std::max(1, (height + 3) / 4);
    uint8_t pixels[64];
    for (int by = 0; by < blocksY; ++by)
    {
        for (int bx = 0; bx < blocksX; ++bx)
        {
            DecodeDxtBlock(format, src + static_cast<size_t>(by) * srcPitch + static_cast<size_t>(bx) * unit, pixels);
            for (int py = 0; py < 4; ++py)
            {
                int y = by * 4 + py;
                if (y >= height)
                {
                    break;
                }
                for (int px = 0; px < 4; ++px)
                {
                    int x = bx * 4 + px;
                    if (x >= width)
                    {
                        break;
                    }
                    std::memcpy(dst + static_cast<size_t>(y) * dstPitch + static_cast<size_t>(x) * 4,
                                pixels + (py * 4 + px) * 4, 4);
                }
            }
        }
    }
    return true;
}

} // namespace platform
