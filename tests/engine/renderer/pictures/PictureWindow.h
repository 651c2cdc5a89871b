// The window the whole-program picture tests draw in: 320 x 240 on SDL's
// offscreen driver, read back at half size.
#pragma once

#include <cstdint>

class VImage;

namespace framecheck
{
constexpr int32_t kPictureWidth = 320;
constexpr int32_t kPictureHeight = 240;
constexpr int32_t kPictureScale = 2;

// Asks for SDL's offscreen driver unless the caller chose another; true when
// it is the one in use, as a picture test on a real display would differ.
bool OffscreenVideo();

// The picture window's back buffer at half size.
bool ReadPicture(VImage& out);
} // namespace framecheck
