// WorldMap: reading the campaign's map file into the room table.
#include "game/world/WorldMap.h"

void WorldMap::ReadMapFile(const char* path)
{
    if (path == nullptr || path[0] == 0)
    {
        return;
    }
    Clear();
}
