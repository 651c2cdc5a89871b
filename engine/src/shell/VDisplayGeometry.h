// The display's geometry as the base game lays it out: the sizes of the
// display-mode list, the virtual 4:3 frame inside the game picture, and the
// final pass's viewport in the back buffer. Plain values, no platform types.
#pragma once

#include <cstdint>

// One size of the display-mode list.
struct VDisplaySize
{
    uint32_t width = 0;
    uint32_t height = 0;
    bool operator==(const VDisplaySize&) const = default;
};

// Placement of the 1024x768 virtual 4:3 frame inside the game picture.
struct VFrame43
{
    float unitSizeX = 0.0f; // one virtual unit in normalised device units
    float unitSizeY = 0.0f;
    float marginX = 0.0f; // share of the picture outside the frame
    float marginY = 0.0f;
    float unitsPerPixelX = 0.0f;
    float unitsPerPixelY = 0.0f;
    float offsetX = 0.0f; // pixels
    float offsetY = 0.0f;
};

// The final pass's viewport as fractions of the back buffer.
struct VFinalViewport
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
};
