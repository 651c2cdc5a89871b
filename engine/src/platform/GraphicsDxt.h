// Decoding of DXT1-DXT5 block-compressed images, for drivers without S3TC
// and for the premultiplied kinds no driver takes.
#pragma once

#include "platform/GraphicsTypes.h"

#include <cstdint>

namespace platform
{

// Decodes one 4x4 block into 16 pixels of B, G, R, A bytes, row by row.
void DecodeDxtBlock(PixelFormat format, const uint8_t* block, uint8_t out[64]);

// Decodes a width x height image whose block rows are `srcPitch` bytes apart
// into B, G, R, A rows `dstPitch` bytes apart. False for a format that is no
// DXT format.
bool DecodeDxtImage(PixelFormat format, int width, int height, const uint8_t* src, int srcPitch, uint8_t* dst,
                    int dstPitch);

} // namespace platform
