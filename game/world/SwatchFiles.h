// The readers of a swatch's three companion files, by content path, and the
// tile a custom cell stands for.
#pragma once

#include "worldfiles/SwatchCustomEntry.h"
#include "worldfiles/SwatchInfo.h"

#include <cstdint>

// Fills the collision grid, replacing one already held. A file that cannot be
// opened or is damaged leaves the grid empty, with a log line.
void ReadSwatchCollisionFile(const char* path, SwatchInfo& swatch);
// Empties Customs and fills it; on failure Customs stays empty.
void ReadSwatchCustomFile(const char* path, SwatchInfo& swatch);
// Empties Animations and fills it; on failure Animations stays empty.
void ReadSwatchAnimationFile(const char* path, SwatchInfo& swatch);

// What a custom cell draws (purpose 0) or collides as (purpose 1).
struct CustomTile
{
    int32_t Column = -1;
    int32_t Row = -1;
};
constexpr int32_t kCustomTileDrawing = 0;
constexpr int32_t kCustomTileCollision = 1;
// The chosen variant's position; (-1, -1), no tile, when the entry has no
// such variant.
CustomTile ResolveCustomTile(const SwatchCustomEntry& entry, int32_t purpose);
