// What both location sequences do to the world: the load through the
// world's hook, and the hiding of the previous room's meshes.
#pragma once

#include "foundation/HashedString.h"

#include <cstdint>

class HolmakGame;

namespace locationloading
{
// Loads the location through the world's hook with the two load flags;
// nothing without a game or the hook.
void Load(HashedString map, HashedString entry, uint8_t roomFlags, uint8_t forceReload, int32_t roomX,
          int32_t roomY);
// The previous-room meshes of the world entity and of the dynamic world entity.
void HidePreviousMeshes();
} // namespace locationloading
