// The reader of ".dds" textures: DXT1-DXT5 and 24/32-bit RGB, flat or cube,
// with their mip levels. Anything else, and any file too short for its
// levels, is refused with a reason.
#pragma once

#include "platform/GraphicsTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DdsImage
{
    platform::PixelFormat format = platform::PixelFormat::Unknown;
    int32_t width = 0;
    int32_t height = 0;
    int32_t levels = 1;
    bool cube = false;
    int32_t sourceBytesPerPixel = 0; // 3 or 4 for RGB files, 0 for compressed
    // The file's level data in order: for a cube face 0 to 5, each with all
    // its levels; rows of blocks for compressed formats.
    std::vector<const uint8_t*> levelData;
};

// The image refers into bytes, which must outlive it.
bool ReadDds(const uint8_t* bytes, size_t size, DdsImage& out, std::string& error);
// Bytes of one level of the file (rows x columns x unit).
size_t DdsLevelBytes(const DdsImage& image, int32_t level);
int32_t DdsLevelWidth(const DdsImage& image, int32_t level);
int32_t DdsLevelHeight(const DdsImage& image, int32_t level);
