// SwatchInfo: lookups in the collision grid.
#include "worldfiles/SwatchInfo.h"

uint8_t SwatchInfo::GetCollisionKind(int32_t column, int32_t row) const
{
    if (column < 0 || row < 0 || row >= CollisionRows || column >= CollisionColumns)
    {
        return 0;
    }
    // Tiles of one column lie next to each other: with 3 rows, column 2, row 1 is byte 2 * 3 + 1 =
    // 7.
    const std::size_t index = static_cast<std::size_t>(column) * static_cast<std::size_t>(CollisionRows) +
                              static_cast<std::size_t>(row);
    // Guards against a Collision vector shorter than the two sizes promise.
    return index < Collision.size() ? Collision[index] : 0;
}

void SwatchInfo::ReleaseCollision()
{
    Collision.clear();
    // clear() alone would keep the capacity allocated.
    Collision.shrink_to_fit();
    CollisionRows = 0;
    CollisionColumns = 0;
}
