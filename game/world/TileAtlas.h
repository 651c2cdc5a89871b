// TileAtlas: where the palette images of a map go in the square tile atlas
// "Texture_WorldTiles".
//
// Images are packed on shelves in list order (left to right, a new shelf
// below the tallest image of the last one). The side starts at the smallest
// power of two whose square holds the images' total area and doubles until
// every image fits whole: no image is ever cut or laid over another.
#pragma once

#include <cstdint>
#include <vector>

class TileAtlas
{
public:
    // No atlas side beyond what a picture may have.
    static constexpr int32_t kMaxSide = 16384;

    struct Size
    {
        int32_t width = 0;
        int32_t height = 0;
    };
    struct Place
    {
        int32_t x = 0;
        int32_t y = 0;
        bool placed = false;
    };

    // The side and one place per image. False when the images do not fit
    // even at kMaxSide: the side is then kMaxSide and the images that do not
    // fit stay unplaced.
    static bool Pack(const std::vector<Size>& images, int32_t& side, std::vector<Place>& places);

private:
    // Shelf packing at one side; false at the first image that does not fit.
    static bool PackAt(const std::vector<Size>& images, int32_t side, std::vector<Place>& places);
};
