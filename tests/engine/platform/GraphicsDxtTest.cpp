#include "platform/GraphicsDxt.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace platform;

// Colour end points 0xF800 (red) and 0x001F (blue); the indices select
// 0, 1, 2, 3 along the first row.
TEST(GraphicsDxt, Dxt1OpaqueAndPunchThrough)
{
    const uint8_t opaque[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0}; // c0 > c1
    uint8_t out[64];
    DecodeDxtBlock(PixelFormat::Dxt1, opaque, out);
    const uint8_t row[16] = {0, 0, 255, 255, 255, 0, 0, 255, 85, 0, 170, 255, 170, 0, 85, 255};
    EXPECT_EQ(0, std::memcmp(out, row, 16));
    const uint8_t punch[8] = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0}; // c0 <= c1: index 3 is transparent
    DecodeDxtBlock(PixelFormat::Dxt1, punch, out);
    EXPECT_EQ(out[2 * 4 + 0], 127); // the middle of both ends
    EXPECT_EQ(out[3 * 4 + 3], 0);
}

TEST(GraphicsDxt, Dxt3AndDxt5Alpha)
{
    uint8_t block[16] = {0x10, 0x32, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    uint8_t out[64];
    DecodeDxtBlock(PixelFormat::Dxt3, block, out);
    EXPECT_EQ(out[0 * 4 + 3], 0);
    EXPECT_EQ(out[1 * 4 + 3], 17);
    EXPECT_EQ(out[3 * 4 + 3], 51);
    EXPECT_EQ(out[0], 255); // white colour
    // DXT5: a0 = 255, a1 = 0; index 1 for pixel 0, index 2 (6/7 of a0) for pixel 1.
    uint8_t five[16] = {255, 0, 0x11, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    DecodeDxtBlock(PixelFormat::Dxt5, five, out);
    EXPECT_EQ(out[0 * 4 + 3], 0);
    EXPECT_EQ(out[1 * 4 + 3], 218);
    EXPECT_EQ(out[2 * 4 + 3], 255);
}

TEST(GraphicsDxt, ImageSmallerThanABlockIsCropped)
{
    const uint8_t block[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    uint8_t out[2 * 2 * 4] = {};
    ASSERT_TRUE(DecodeDxtImage(PixelFormat::Dxt1, 2, 2, block, 8, out, 8));
    for (uint8_t v : out)
    {
        EXPECT_EQ(v, 255);
    }
    EXPECT_FALSE(DecodeDxtImage(PixelFormat::A8R8G8B8, 2, 2, block, 8, out, 8));
}
