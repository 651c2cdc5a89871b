// The kind-to-surface table lives with the engine's tile types.
#include "game/world/TileKinds.h"

#include "physics/TileTypes.h"

HashedString TileKindToSurfaceId(int32_t kind)
{
    return TileTypeOfCode(kind);
}
