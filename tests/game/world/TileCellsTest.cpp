// Tile kinds of cells, the region's synthetic edges, breaking blocks and
// the crumbling timeline, on a small map painted by each test.
#include "TileWorldSupport.h"
#include "WorldTestSupport.h"

#include "game/world/WorldComponent.h"

#include <vector>

using namespace worldtest;

namespace
{
// Paints cells into small rooms and checks what kind of tile they collide as, how hits break
// blocks and how crumbling tiles change over time. The fixture supplies a world, a map with one
// swatch and hooks that record broken blocks in gBroken and read gLocked. Hits and footsteps put
// cells in the map's queues, and UpdateTiles later changes the cells and reports whether a rebuild
// is needed. The region set with SetRegion decides which rooms are read as real and which as
// edges.
struct Broken
{
    int32_t kind;
    float x;
    float y;
    // Positions are compared exactly, which works here because block centres are whole numbers.
    bool operator==(const Broken& other) const = default;
};
std::vector<Broken> gBroken;
bool gLocked = false;

class TileCellsTest : public WorldTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the map and the component are taken from its world.
        WorldTest::SetUp();
        map = &world->GetLoadedMap();
        map->Swatches.Add(KindSwatch());
        component = world->GetWorldComponent();
        ASSERT_NE(component, nullptr);
        // Broken cells are later looked up in the component under this map name.
        component->CurrentLoc.Map = Id("Cave");
        // Both variables outlive a test, so they are reset before the hooks can use them.
        gBroken.clear();
        gLocked = false;
        WorldMap::TileHooks& hooks = WorldMap::GetTileHooks();
        hooks.blockBroken = [](int32_t kind, float x, float y) { gBroken.push_back({kind, x, y}); };
        hooks.isEventLocked = [] { return gLocked; };
    }
    void TearDown() override
    {
        // The hooks are shared beyond this fixture, so the defaults go back before the base tears
        // down the world.
        WorldMap::GetTileHooks() = WorldMap::TileHooks{};
        WorldTest::TearDown();
    }

    // Paints a 2 x 2 block of layer 1 with its top-left cell at (x, y).
    static void PaintBlock(MapRoom& room, int32_t x, int32_t y, int32_t kind)
    {
        for (int32_t dx = 0; dx < 2; ++dx)
        {
            for (int32_t dy = 0; dy < 2; ++dy)
            {
                // The four cells are identical and carry no mark of which block they belong to.
                // Callers pass even coordinates, so blocks start on even cells.
                room.Cell(1, x + dx, y + dy) = KindCell(kind);
            }
        }
    }

    WorldMap* map = nullptr;
    WorldComponent* component = nullptr;
};

TEST_F(TileCellsTest, KindsFollowTheCellTheRegionAndTheLayers)
{
    // Region: rooms 0..1 by 1..2. Room (-1, 1) lies west of it, (2, 1) east
    // without a passage; column 0 has no room at row 3 (below the region).
    SetRegion(*map, 0, 1, 2, 3);
    MapRoom& home = AddAirRoom(*map, 0, 1);
    AddAirRoom(*map, 1, 1);
    AddAirRoom(*map, 1, 2);
    MapRoom& west = AddAirRoom(*map, -1, 1);
    home.Cell(1, 4, 5) = KindCell(kTileSolid);
    home.Cell(0, 6, 5) = KindCell(kTileWater); // under an empty layer-1 cell
    home.Cell(1, 7, 5) = KindCell(kTileLedge);
    home.Cell(0, 7, 5) = KindCell(kTileWater); // layer 1 wins
    home.Cell(2, 8, 5) = KindCell(kTileSolid); // layer 2 never collides
    home.Cell(1, 3, 0) = KindCell(kTileLadder);
    west.Cell(1, 31, 5) = KindCell(kTileHard);
    home.Cell(1, 9, 5) = MapCell{kTileSolid, 0, 0, 5, 0};          // no swatch 5
    home.Cell(1, 10, 5) = MapCell{kTileSolid, 0, 7, 0, 0};         // no such mode
    home.Cell(1, 11, 5) = MapCell{0, 0, static_cast<int32_t>(CellMode::Animated), 0, 0}; // no animation
    home.Cell(1, 12, 5) = MapCell{3, 0, static_cast<int32_t>(CellMode::Custom), 0, 0};   // no custom entry
    // The east room's exit west leads nowhere; column 2 has a room at row 1 only.
    AddAirRoom(*map, 5, 1);

    struct Case
    {
        int32_t roomX, roomY, cellX, cellY;
        int32_t kind;
        const char* what;
    };
    // Cell coordinates may leave the named room: x -1 is column 31 of the room to the west, and y
    // 26 * 2 + 3 is row 3 two rooms down. A neighbour outside the region shows its own tiles, but
    // its air reads as a hint wall. Above the top room, row 0 is repeated for one room's height,
    // so (3, 10) there finds the ladder at (3, 0).
    const Case cases[] = {
        {0, 1, 4, 5, kTileSolid, "a real solid cell"},
        {0, 1, 6, 5, kTileWater, "layer 0 under empty layer 1"},
        {0, 1, 7, 5, kTileLedge, "layer 1 over layer 0"},
        {0, 1, 8, 5, 0, "layer 2 alone"},
        {0, 1, -1, 5, kTileHard, "x -1 is the west room's last column"},
        {-1, 1, 31, 5, kTileHard, "the same cell in its own frame"},
        {0, 1, -2, 5, kTileHintWall, "air of a room beside the region"},
        {0, 1, 5, 26 * 2 + 3, kTileVKill, "a missing room under the region"},
        {3, 1, 0, 0, kTileVoidSolid, "beside the region without a passage"},
        {0, 0, 3, 10, kTileLadder, "above the top room reads its row 0"},
        {0, -1, 3, 10, 0, "higher up reads as air"},
        {0, 1, 9, 5, 0, "a swatch past the list"},
        {0, 1, 10, 5, 0, "an unknown cell mode"},
        {0, 1, 11, 5, 0, "an animation past the list"},
        {0, 1, 12, 5, 0, "a custom entry past the list"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(map->GetTileCollision(c.roomX, c.roomY, c.cellX, c.cellY), c.kind) << c.what;
    }

    // Cells outside the room given to GetCell are the shared empty cell.
    const CellLookup lookup = map->GetCell(1, 0, 1, 32, 0);
    EXPECT_FALSE(lookup.Cell->HasTile());
    // A layer number that does not exist also ends at an empty cell, with kind 0.
    EXPECT_EQ(map->CellKind(map->GetCell(7, 0, 1, 4, 5)), 0);

    // With the event lock on, rooms beside the region are walls throughout.
    gLocked = true;
    // The same cell was a hard tile before the lock, so the lock hides real tiles beside the
    // region too. Cells inside keep their kind.
    EXPECT_EQ(map->GetTileCollision(0, 1, -1, 5), kTileVoidSolid);
    EXPECT_EQ(map->GetTileCollision(0, 1, -2, 5), kTileVoidSolid);
    EXPECT_EQ(map->GetTileCollision(0, 1, 4, 5), kTileSolid);
}

TEST_F(TileCellsTest, APassageExitOpensTheSideAndBrokenAnimationsAreAir)
{
    SetRegion(*map, 0, 0, 1, 1);
    MapRoom& home = AddAirRoom(*map, 0, 0);
    // Column 32 is column 0 of the room to the east, which does not exist yet.
    EXPECT_EQ(map->GetTileCollision(0, 0, 32, 4), kTileVoidSolid);
    home.Exits[MapRoom::kEast].HasRoom = true;
    // An exit that leads to another map needs no matching room in this one.
    home.Exits[MapRoom::kEast].HasMap = true;
    EXPECT_EQ(map->GetTileCollision(0, 0, 32, 4), 0);
    // An exit to a room of this map opens only when that room exists.
    home.Exits[MapRoom::kEast].HasMap = false;
    home.Exits[MapRoom::kEast].RoomX = 4;
    EXPECT_EQ(map->GetTileCollision(0, 0, 32, 4), kTileVoidSolid);
    AddAirRoom(*map, 4, 0);
    EXPECT_EQ(map->GetTileCollision(0, 0, 32, 4), 0);

    SwatchInfo& swatch = map->Swatches[0];
    // The first two animations each lack one thing needed to pick a frame: a period above zero, or
    // any frame. Their cells therefore collide as air.
    SwatchAnimation still;
    still.Frames.Add({kTileSolid, 0});
    still.Period = 0.0f;
    SwatchAnimation empty;
    empty.Period = 1.0f;
    SwatchAnimation good;
    good.Frames.Add({kTileIce, 0});
    good.Frames.Add({kTileSolid, 0});
    good.Period = 1.0f;
    swatch.Animations.Add(still);
    swatch.Animations.Add(empty);
    swatch.Animations.Add(good);
    for (int32_t i = 0; i < 3; ++i)
    {
        // In an animated cell the first field is the index of the animation, so the order of the
        // Add calls above matters.
        home.Cell(1, i, 0) = MapCell{i, 0, static_cast<int32_t>(CellMode::Animated), 0, 0};
    }
    EXPECT_EQ(map->GetTileCollision(0, 0, 0, 0), 0) << "period 0";
    EXPECT_EQ(map->GetTileCollision(0, 0, 1, 0), 0) << "no frames";
    // The second frame is solid, so ice shows that collision does not follow the playing
    // animation.
    EXPECT_EQ(map->GetTileCollision(0, 0, 2, 0), kTileIce) << "the first frame collides";
}

TEST_F(TileCellsTest, AHitBreaksTheWholeBlockOnceAndLootFallsAtItsCentre)
{
    SetRegion(*map, -1, 0, 2, 1);
    MapRoom& home = AddAirRoom(*map, 0, 0);
    MapRoom& west = AddAirRoom(*map, -1, 0);
    AddAirRoom(*map, 1, 0);
    PaintBlock(home, 2, 2, kTileSoft);
    PaintBlock(home, 6, 2, kTileHard);
    PaintBlock(west, 28, 2, kTileSoft);
    PaintBlock(west, 30, 2, kTileSoft);
    home.Cell(0, 10, 2) = KindCell(kTileSoft); // layer 0 alone never breaks

    // Cells are 8 units wide, so 28 / 8 = 3.5 falls in cell 3. One touched cell takes the whole
    // block from 2 to 3, whose centre is (24, 24).
    map->DestroyTilesInBox(28.0f, 28.0f, 1.0f, 1.0f); // cell (3, 3) only
    // The cells stay in the map until UpdateTiles, so the queue has to stop the second hit from
    // reporting the block again.
    map->DestroyTilesInBox(28.0f, 28.0f, 1.0f, 1.0f); // the same tick again
    map->DestroyTilesInBox(56.0f, 24.0f, 2.0f, 2.0f); // the hard block
    map->DestroyTilesInBox(84.0f, 20.0f, 2.0f, 2.0f); // layer 0
    // -20 / 8 = -2.5 must round down to -3, which is column 29 of the west room. Rounding towards
    // zero would give column 30 and break the neighbouring block.
    map->DestroyTilesInBox(-20.0f, 20.0f, 1.0f, 1.0f); // cell -3 of the west room
    EXPECT_EQ(gBroken, (std::vector<Broken>{{kTileSoft, 24.0f, 24.0f}, {kTileSoft, -24.0f, 24.0f}}));
    // Two soft blocks of four cells are queued. The hard block withstands a box and the layer 0
    // cell is ignored.
    EXPECT_EQ(map->DestroyedCells.count, 8u);

    gBroken.clear();
    // A radius hit does break hard tiles. The soft block ends at x 32, well outside this circle.
    map->DestroyTilesInRadius(56.0f, 24.0f, 8.0f);
    EXPECT_EQ(gBroken, (std::vector<Broken>{{kTileHard, 56.0f, 24.0f}}));

    EXPECT_TRUE(map->UpdateTiles(1.0f));
    const auto gone = [](const MapRoom& room, int32_t x, int32_t y) { return !room.Cell(1, x, y).HasTile(); };
    for (int32_t dx = 0; dx < 2; ++dx)
    {
        for (int32_t dy = 0; dy < 2; ++dy)
        {
            EXPECT_TRUE(gone(home, 2 + dx, 2 + dy));
            EXPECT_TRUE(gone(home, 6 + dx, 2 + dy));
            EXPECT_TRUE(gone(west, 28 + dx, 2 + dy));
            EXPECT_FALSE(gone(west, 30 + dx, 2 + dy)) << "the west block not hit stays";
        }
    }
    EXPECT_TRUE(home.Cell(0, 10, 2).HasTile());
    EXPECT_EQ(map->DestroyedCells.count, 0u);
    // The world component keeps them in each room's own frame.
    const auto& kept = component->GetDestroyedCells().at(Id("Cave"));
    // The eight soft cells and the four hard ones.
    EXPECT_EQ(kept.size(), 12u);
    // The key is room x, room y, cell x, cell y: cell -3 of the home frame is stored as column 29
    // of room -1.
    EXPECT_EQ(kept.count({-1, 0, 29, 3}), 1u);
    EXPECT_FALSE(map->UpdateTiles(1.1f)) << "nothing left to do";
}

TEST_F(TileCellsTest, ABoxAtTheRegionsEdgeAlsoTakesTheBlockBeyondIt)
{
    SetRegion(*map, 0, 0, 1, 1);
    MapRoom& home = AddAirRoom(*map, 0, 0);
    MapRoom& east = AddAirRoom(*map, 1, 0);
    PaintBlock(home, 30, 4, kTileSoft);
    PaintBlock(east, 0, 4, kTileSoft);
    // 250 / 8 = 31.25 lies in the last column, and the box ends before the east room begins at
    // 256. The block across the border breaks all the same, although its room is outside the
    // region.
    map->DestroyTilesInBox(250.0f, 36.0f, 1.0f, 1.0f);
    map->UpdateTiles(1.0f);
    EXPECT_FALSE(home.Cell(1, 31, 5).HasTile());
    EXPECT_FALSE(east.Cell(1, 0, 4).HasTile());
    EXPECT_FALSE(east.Cell(1, 1, 5).HasTile());
}

TEST_F(TileCellsTest, CrumblingTilesStepThreeTimesVanishAndGrowBack)
{
    SetRegion(*map, 0, 0, 1, 1);
    MapRoom& home = AddAirRoom(*map, 0, 0);
    // The last field is set to 9 so that the final comparison shows the whole cell is restored,
    // not just its column.
    home.Cell(1, 4, 6) = MapCell{kTileCrumbling, 0, 0, 0, 9};
    const MapCell first = home.Cell(1, 4, 6);

    // The feet are at y 48, the top edge of row 6. Repeated contact must not add a second entry.
    for (float t : {10.0f, 10.05f, 10.1f})
    {
        map->TriggerCrumblingTiles(36.0f, 48.0f, 2.0f, 1.0f, t);
    }
    ASSERT_EQ(map->CrumblingCells.count, 1u) << "standing on it queues it once";

    struct Step
    {
        float time;
        bool rebuild;
        int32_t column; // -1: gone
    };
    // The rows run in order on one map, and a rebuild is reported exactly when the column changes.
    // The tile moves through 15, 16 and 17, is gone at 10.8, and is still gone 11.9 seconds later
    // but back after 12.1.
    const Step steps[] = {
        {10.1f, false, 14}, {10.2f, true, 15},  {10.3f, false, 15}, {10.4f, true, 16},
        {10.6f, true, 17},  {10.7f, false, 17}, {10.8f, true, -1},  {22.7f, false, -1},
        {22.9f, true, 14},
    };
    for (const Step& step : steps)
    {
        EXPECT_EQ(map->UpdateTiles(step.time), step.rebuild) << step.time;
        EXPECT_EQ(home.Cell(1, 4, 6).Column, step.column) << step.time;
    }
    EXPECT_EQ(home.Cell(1, 4, 6), first);
    EXPECT_EQ(map->CrumbledCells.count, 0u);
}

TEST_F(TileCellsTest, ACrumblingTileWaitsWhileItsRoomIsOutsideTheRegion)
{
    SetRegion(*map, 0, 0, 1, 1);
    MapRoom& home = AddAirRoom(*map, 0, 0);
    AddAirRoom(*map, 1, 0);
    home.Cell(1, 4, 6) = KindCell(kTileCrumbling);
    map->TriggerCrumblingTiles(36.0f, 48.0f, 1.0f, 1.0f, 0.0f);
    // The tile's room stays loaded but now lies outside the region.
    SetRegion(*map, 1, 0, 2, 1);
    map->UpdateTiles(5.0f);
    EXPECT_EQ(home.Cell(1, 4, 6).Column, kTileCrumbling);
    SetRegion(*map, 0, 0, 1, 1);
    map->UpdateTiles(5.2f);
    // After 5.2 seconds the tile takes a single step. Time spent outside the region is not caught
    // up, otherwise it would already have vanished.
    EXPECT_EQ(home.Cell(1, 4, 6).Column, kTileCrumbling + 1);
}

TEST(TileCellsWithoutWorldTest, WithoutAWorldNothingBreaks)
{
    // The test relies on no world being left over, so it stops here if one exists.
    ASSERT_EQ(HolmakWorld::Get(), nullptr);
    WorldMap map;
    map.Swatches.Add(KindSwatch());
    SetRegion(map, 0, 0, 1, 1);
    MapRoom& home = AddAirRoom(map, 0, 0);
    home.Cell(1, 2, 2) = KindCell(kTileSoft);
    home.Cell(1, 4, 4) = KindCell(kTileCrumbling);
    // This box and the calls after it reach the soft and crumbling cells, so the empty queues come
    // from the absent world and not from a miss.
    map.DestroyTilesInBox(20.0f, 20.0f, 4.0f, 4.0f);
    map.DestroyTilesInRadius(24.0f, 24.0f, 16.0f);
    map.TriggerCrumblingTiles(36.0f, 36.0f, 2.0f, 2.0f, 0.0f);
    EXPECT_EQ(map.DestroyedCells.count, 0u);
    EXPECT_EQ(map.CrumblingCells.count, 0u);
}

} // namespace
