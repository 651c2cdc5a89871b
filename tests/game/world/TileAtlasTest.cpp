// The tile atlas packing: sides and places of palette images.
#include "game/world/TileAtlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Checks the square atlas that TileAtlas::Pack lays out from a list of image sizes. Each table row
// gives the sizes, the expected side and the expected places in input order. Describe turns places
// into text for a readable comparison, and Overlap backs this with a geometric check on pairs. The
// last test covers an image too large for the biggest atlas.
struct AtlasCase
{
    const char* what;
    std::vector<TileAtlas::Size> images;
    int32_t side;
    std::vector<std::pair<int32_t, int32_t>> places;
};

std::string Describe(const std::vector<TileAtlas::Place>& places)
{
    std::string text;
    for (const TileAtlas::Place& place : places)
    {
        // The exclamation mark shows an unplaced image. The expected text has none, so a failed
        // placement breaks the comparison even when its coordinates match.
        text += "(" + std::to_string(place.x) + "," + std::to_string(place.y) + (place.placed ? ")" : ")!");
    }
    return text;
}

bool Overlap(const TileAtlas::Size& a, const TileAtlas::Place& pa, const TileAtlas::Size& b, const TileAtlas::Place& pb)
{
    // The comparisons are strict, so images that merely share an edge do not overlap: widths 8 at
    // x 0 and x 8 are fine.
    return pa.x < pb.x + b.width && pb.x < pa.x + a.width && pa.y < pb.y + b.height && pb.y < pa.y + a.height;
}

TEST(TileAtlasTest, TheSideDoublesUntilEveryImageFitsWhole)
{
    // Images fill a shelf from left to right. In the new-shelf case 24 + 8 uses up the side of 32,
    // so the third image starts at y 16, the height of the tallest before it.
    const AtlasCase cases[] = {
        {"no palettes", {}, 1, {}},
        {"one exact square", {{16, 16}}, 16, {{0, 0}}},
        // The area alone asks for 32, where the third image would fall off the bottom.
        {"16x16 16x32 16x16", {{16, 16}, {16, 32}, {16, 16}}, 64, {{0, 0}, {16, 0}, {32, 0}}},
        {"four squares share a side", {{8, 8}, {8, 8}, {8, 8}, {8, 8}}, 16, {{0, 0}, {8, 0}, {0, 8}, {8, 8}}},
        {"a wide strip", {{128, 8}}, 128, {{0, 0}}},
        {"a tall strip then a square", {{8, 128}, {16, 16}}, 128, {{0, 0}, {8, 0}}},
        {"a new shelf below the tallest", {{24, 8}, {8, 16}, {16, 8}}, 32, {{0, 0}, {24, 0}, {0, 16}}},
        {"an empty image takes no room", {{0, 0}, {4, 4}}, 4, {{0, 0}, {0, 0}}},
    };
    for (const AtlasCase& c : cases)
    {
        int32_t side = 0;
        std::vector<TileAtlas::Place> places;
        EXPECT_TRUE(TileAtlas::Pack(c.images, side, places)) << c.what;
        EXPECT_EQ(side, c.side) << c.what;
        ASSERT_EQ(places.size(), c.places.size()) << c.what;
        std::string expected;
        for (const auto& [x, y] : c.places)
        {
            expected += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
        EXPECT_EQ(Describe(places), expected) << c.what;
        for (size_t i = 0; i < places.size(); ++i)
        {
            EXPECT_LE(places[i].x + c.images[i].width, side) << c.what << " image " << i;
            EXPECT_LE(places[i].y + c.images[i].height, side) << c.what << " image " << i;
            // Starting j below i tests each pair once and keeps an image from being compared with
            // itself.
            for (size_t j = 0; j < i; ++j)
            {
                const bool empty = c.images[i].width == 0 || c.images[j].width == 0;
                EXPECT_TRUE(empty || !Overlap(c.images[i], places[i], c.images[j], places[j]))
                    << c.what << " images " << j << " and " << i;
            }
        }
    }
}

TEST(TileAtlasTest, ImagesBeyondTheLargestSideStayUnplacedAndAreNeverCut)
{
    // The middle image is one unit wider than the limit. Pack then returns false, yet still
    // reports the largest side and places the images around it.
    const std::vector<TileAtlas::Size> images = {{16, 16}, {TileAtlas::kMaxSide + 1, 8}, {16, 16}};
    int32_t side = 0;
    std::vector<TileAtlas::Place> places;
    EXPECT_FALSE(TileAtlas::Pack(images, side, places));
    EXPECT_EQ(side, TileAtlas::kMaxSide);
    ASSERT_EQ(places.size(), 3u);
    EXPECT_TRUE(places[0].placed);
    EXPECT_FALSE(places[1].placed);
    EXPECT_TRUE(places[2].placed);
    EXPECT_FALSE(Overlap(images[0], places[0], images[2], places[2]));
}
} // namespace
