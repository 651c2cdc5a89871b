/*
 * Reads the back buffer into an image and compares such an image with a stored BMP. ReadBackBuffer
 * averages blocks of pixels, so a frame drawn larger is compared at its reduced size.
 * CompareWithReference then allows a small share of differing pixels; environment variables make
 * it save a copy of the frame or rewrite the reference instead of comparing.
 */
#include "FrameReadback.h"

#include "platform/GraphicsDevice.h"
#include "renderer/VImage.h"
#include "renderer/VRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace framecheck
{
// Returns false and leaves out unchanged when there is no device or too few bytes. The scale must
// be at least 1; pixels beyond a whole block are dropped, so width 65 at scale 2 gives 32.
bool ReadBackBuffer(VImage& out, int32_t width, int32_t height, int32_t scale)
{
    VRenderer* renderer = VRenderer::GetExisting();
    platform::GraphicsDevice* device = renderer != nullptr ? renderer->GetDevice() : nullptr;
    std::vector<uint8_t> pixels;
    if (device == nullptr || !device->ReadPixels(device->GetBackBuffer(), pixels) ||
        pixels.size() < static_cast<size_t>(width * height * 4))
    {
        return false;
    }
    out.Create(width / scale, height / scale, 3, 24);
    for (int32_t y = 0; y < height / scale; ++y)
    {
        for (int32_t x = 0; x < width / scale; ++x)
        {
            uint32_t sum[3] = {0, 0, 0};
            for (int32_t dy = 0; dy < scale; ++dy)
            {
                for (int32_t dx = 0; dx < scale; ++dx)
                {
                    const size_t at = (static_cast<size_t>(y * scale + dy) * width + x * scale + dx) * 4;
                    for (int c = 0; c < 3; ++c)
                    {
                        sum[c] += pixels[at + c];
                    }
                }
            }
            const uint32_t n = static_cast<uint32_t>(scale * scale);
            // The device bytes are blue, green, red. Averages round down and alpha is set to
            // opaque.
            out.SetPixel(x, y, 0xFF000000u | ((sum[2] / n) << 16) | ((sum[1] / n) << 8) | (sum[0] / n));
        }
    }
    return true;
}

void CompareWithReference(const VImage& frame, const std::string& folder, const char* name)
{
    const std::string reference = folder + "/" + name;
    if (const char* dump = std::getenv("VOST_RENDER_DUMP"))
    {
        frame.SaveBMP((std::string(dump) + "/" + name).c_str());
    }
    if (const char* update = std::getenv("VOST_UPDATE_REFERENCES"); update != nullptr && *update == '1')
    {
        ASSERT_TRUE(frame.SaveBMP(reference.c_str()));
        return;
    }
    std::ifstream in(reference, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    VImage expected;
    ASSERT_TRUE(expected.LoadBMPFromMemory(bytes.data(), bytes.size())) << reference;
    ASSERT_EQ(expected.width, frame.width);
    ASSERT_EQ(expected.height, frame.height);
    int32_t off = 0;
    int32_t far = 0;
    for (int32_t y = 0; y < frame.height; ++y)
    {
        for (int32_t x = 0; x < frame.width; ++x)
        {
            const VImagePixel a = frame.GetPixel(x, y);
            const VImagePixel b = expected.GetPixel(x, y);
            // The largest difference of the three channels counts; alpha is ignored.
            const int32_t d = std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
            off += d > 8 ? 1 : 0;
            far += d > 48 ? 1 : 0;
        }
    }
    // For 320x240, 768 pixels may differ by more than 8 and 192 by more than 48. Below 100 pixels
    // none may.
    const int32_t total = frame.width * frame.height;
    EXPECT_LE(off, total / 100) << name << ": " << off << " pixels differ";
    EXPECT_LE(far, total / 400) << name << ": " << far << " pixels differ much";
}
} // namespace framecheck
