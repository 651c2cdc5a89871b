// TileAtlas: shelf packing with a growing side.
#include "game/world/TileAtlas.h"

#include <algorithm>

bool TileAtlas::PackAt(const std::vector<Size>& images, int32_t side, std::vector<Place>& places)
{
    places.assign(images.size(), Place());
    int64_t x = 0;
    int64_t y = 0;
    int64_t rowHeight = 0;
    bool fits = true;
    for (size_t i = 0; i < images.size(); ++i)
    {
        // Negative sizes count as 0, and the sums are 64-bit so that x + w cannot overflow.
        const int64_t w = std::max(images[i].width, 0);
        const int64_t h = std::max(images[i].height, 0);
        if (x + w > side)
        {
            y += rowHeight;
            x = 0;
            rowHeight = 0;
        }
        if (w > side || y + h > side)
        {
            fits = false;
            // The remaining images are still tried, so a failed pass at the largest side leaves as
            // many places filled as this order allows.
            continue;
        }
        rowHeight = std::max(rowHeight, h);
        places[i] = Place{static_cast<int32_t>(x), static_cast<int32_t>(y), true};
        x += w;
    }
    return fits;
}

bool TileAtlas::Pack(const std::vector<Size>& images, int32_t& side, std::vector<Place>& places)
{
    int64_t total = 0;
    for (const Size& image : images)
    {
        total += static_cast<int64_t>(std::max(image.width, 0)) * std::max(image.height, 0);
    }
    side = 1;
    // Area gives only a lower bound. Images 3x2 and 2x2 total 10, so the side goes 1, 2, 4; PackAt
    // then puts them at (0, 0) and (0, 2), because 3 + 2 exceeds 4.
    while (static_cast<int64_t>(side) * side < total && side < kMaxSide)
    {
        side *= 2;
    }
    while (!PackAt(images, side, places))
    {
        if (side >= kMaxSide)
        {
            return false;
        }
        side *= 2;
    }
    return true;
}
