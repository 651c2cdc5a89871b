// SwatchInfo: one tile sheet of a campaign: where its image lies in the
// world-tile atlas, how each tile collides, its animations and custom tiles.
// A cell names its swatch by index into the map's list.
#pragma once

#include "foundation/VArray.h"
#include "worldfiles/SwatchAnimation.h"
#include "worldfiles/SwatchCustomEntry.h"

#include <cstdint>
#include <vector>

struct SwatchInfo
{
    // Texture position of the image's top-left pixel.
    float AtlasU = 0.0f;
    float AtlasV = 0.0f;
    // Texture units per pixel (1 / atlas side).
    float ScaleU = 0.0f;
    float ScaleV = 0.0f;
    // The two sizes of the collision grid, in file order.
    int32_t CollisionRows = 0;
    int32_t CollisionColumns = 0;
    // CollisionRows x CollisionColumns tile kinds: column c, row r is byte
    // c * CollisionRows + r.
    std::vector<uint8_t> Collision;
    VArray<SwatchAnimation> Animations;
    VArray<SwatchCustomEntry> Customs;

    // The kind of the tile at (column, row); 0 outside the grid.
    uint8_t GetCollisionKind(int32_t column, int32_t row) const;
    // Drops the collision grid.
    void ReleaseCollision();
};
