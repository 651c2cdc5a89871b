// WorldMap: the room table, its lookups and the reset of a map's state.
#include "game/world/WorldMap.h"

// Holds the room table's lookups and the two ways of emptying a map. Lookups go through the column
// first and then the row, and they don't insert, so asking about a missing room leaves the table
// unchanged. Clear drops rooms and tile lists but keeps regions and swatches. ResetDynamicState,
// which the destructor also runs, drops swatches and tile lists but keeps rooms.
WorldMap::WorldMap()
{
    DestroyedCells.SetMinCapacity(kTileListMinCapacity);
    CrumblingCells.SetMinCapacity(kTileListMinCapacity);
    CrumbledCells.SetMinCapacity(kTileListMinCapacity);
}

WorldMap::~WorldMap()
{
    ResetDynamicState();
}

void WorldMap::Clear()
{
    Rooms.Clear();
    DestroyedCells.RemoveAll();
    CrumblingCells.RemoveAll();
    CrumbledCells.RemoveAll();
}

WorldComponent* WorldMap::ResetDynamicState()
{
    for (SwatchInfo& swatch : Swatches)
    {
        // The grid is released while the entry still exists, because RemoveAll below drops the
        // entries.
        swatch.ReleaseCollision();
    }
    Swatches.RemoveAll();
    DestroyedCells.RemoveAll();
    CrumblingCells.RemoveAll();
    CrumbledCells.RemoveAll();
    return nullptr;
}

bool WorldMap::HasRoom(int32_t x, int32_t y) const
{
    const MapRoomTable::Node* column = Rooms.Find(x);
    return column != nullptr && column->value.Find(y) != nullptr;
}

bool WorldMap::HasColumn(int32_t x) const
{
    return Rooms.Find(x) != nullptr;
}

const MapRoomColumn& WorldMap::GetColumn(int32_t x) const
{
    return Rooms.GetOrEmpty(x);
}

const MapRoom& WorldMap::GetRoom(int32_t column, int32_t y) const
{
    return GetColumn(column).GetOrEmpty(y);
}

void WorldMap::AddRegion(const MapRegion& region)
{
    Regions.Add(region);
}
