// The world map's room table: lookups that never add, the shared empty room.
#include "game/world/WorldMap.h"

#include <gtest/gtest.h>

namespace
{

// Works on maps built in memory to pin down which calls add rooms and what each way of clearing
// leaves behind. Indexing Rooms creates entries, while GetRoom, HasRoom and HasColumn only look,
// so the tests fill with the first and check with the others.
TEST(WorldMapTest, LookingUpAMissingRoomGivesTheSharedEmptyRoomAndAddsNothing)
{
    WorldMap map;
    map.Rooms[1][2].Cell(1, 3, 4).Column = 7;

    const MapRoom& missing = map.GetRoom(5, 5);
    EXPECT_FALSE(map.HasRoom(5, 5));
    EXPECT_FALSE(map.HasColumn(5));
    EXPECT_EQ(map.Rooms.GetCount(), 1);
    // Column 1 exists but has no room 9, and column 5 does not exist at all; both lookups must end
    // at the same shared object.
    EXPECT_EQ(&missing, &map.GetRoom(1, 9));
    for (const MapCell& cell : missing.Cells)
    {
        ASSERT_EQ(cell, MapCell());
    }
    EXPECT_EQ(missing.InstanceIds.count, 0u);
    EXPECT_EQ(missing.Exits[MapRoom::kEast], RoomExit());

    EXPECT_TRUE(map.HasRoom(1, 2));
    EXPECT_EQ(map.GetRoom(1, 2).Cell(1, 3, 4).Column, 7);
    EXPECT_EQ(map.GetColumn(1).GetCount(), 1);
}

TEST(WorldMapTest, ClearDropsRoomsAndTileListsButKeepsRegions)
{
    WorldMap map;
    map.Rooms[0][0];
    map.AddRegion(MapRegion());
    map.DestroyedCells.Add(DestroyedCellRecord());
    map.CrumblingCells.Add(CrumblingCellRecord());
    map.CrumbledCells.Add(CrumbledCellRecord());
    map.Clear();
    EXPECT_TRUE(map.Rooms.IsEmpty());
    EXPECT_EQ(map.Regions.count, 1u);
    EXPECT_EQ(map.DestroyedCells.count + map.CrumblingCells.count + map.CrumbledCells.count, 0u);
    // The tile lists are emptied but keep room for at least the minimum number of entries.
    EXPECT_GE(map.DestroyedCells.capacity, WorldMap::kTileListMinCapacity);
}

TEST(WorldMapTest, ResetDynamicStateEmptiesTheSwatches)
{
    WorldMap map;
    SwatchInfo swatch;
    swatch.CollisionRows = 1;
    swatch.CollisionColumns = 1;
    swatch.Collision.assign(1, 3);
    map.Swatches.Add(swatch);
    // The call gives back a null pointer here, with a swatch still loaded beforehand.
    EXPECT_EQ(map.ResetDynamicState(), nullptr);
    EXPECT_EQ(map.Swatches.count, 0u);
}

} // namespace
