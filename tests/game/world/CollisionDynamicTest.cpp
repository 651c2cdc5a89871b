// The tile grid's edges, what stops whom, and boxes swept through real
// rooms by the engine's trace.
#include "TileWorldSupport.h"
#include "WorldTestSupport.h"

#include "behaviours/BehaviourHookEntries.h"
#include "behaviours/VAIComponent.h"
#include "entities/EntitySpawning.h"
#include "entities/VEntity.h"
#include "foundation/WorldUp.h"
#include "game/world/CollisionDynamic.h"
#include "physics/CollisionEntityHooks.h"
#include "physics/CollisionQueries.h"
#include "physics/TileTypes.h"
#include "physics/VCollisionBox.h"
#include "physics/VCollisionOwner.h"
#include "physics/VCollisionWorld.h"
#include "physics/VPhysicsComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace worldtest;

namespace
{
// Builds small tile maps, compares the edges the grid makes of them, asks which surfaces stop a
// given mover, and sweeps a box through the collision world. The fixture lays out one room of air;
// a test then changes cells and reads the result through Edges, the grid's own queries or WalkEnd.
// The order of a segment's ends matters: y grows downwards, and the sides of a solid run
// clockwise. The up vector and the entity hooks are globals, so the fixture saves them and puts
// them back.
struct Seg
{
    float x0, y0, x1, y1;
    HashedString surface;
    bool operator==(const Seg& other) const = default;
};

// With this operator a failed comparison prints coordinates and surface name instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Seg& s)
{
    return out << "(" << s.x0 << "," << s.y0 << ")-(" << s.x1 << "," << s.y1 << ") " << s.surface.GetText();
}

// A collision owner standing for an entity's spatial component.
class TestSpatial : public VComponent, public VCollisionOwner
{
    VOST_RTTI(TestSpatial, VComponent)

public:
    VVec3 GetPosition() override { return position; }
    VQuat GetRotation() override { return VQuat(); }
    VVec3 GetScale() override { return VVec3(1.0f, 1.0f, 1.0f); }
    // The component answers as its own spatial component, so a box owned by it can be traced back
    // to the entity it was added to.
    VComponent* GetSpatialComponent() override { return this; }
    void OnContact(VCollisionResult&) override {}
    void AdjustRedirectWeights(float&, float&, bool) override {}
    VVec3 position;
};

// Every test starts with a single air room at (0, 0) and a region that covers just that room.
// Tests that need neighbours add rooms or widen the region themselves.
class CollisionDynamicTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        InitTileTypes();
        // Dropping the old instance first gives each test an empty world, so shapes left by an
        // earlier test cannot be hit.
        VCollisionWorld::DestroyInstance();
        world = VCollisionWorld::GetInstance();
        savedUp = gWorldUp;
        // Up is negative y because rows are counted downwards: the top side of cell (5, 5) lies at
        // y 40, its bottom side at y 48.
        gWorldUp = VVec3(0.0f, -1.0f, 0.0f);
        savedHooks = GetCollisionEntityHooks();
        map.Swatches.Add(KindSwatch());
        SetRegion(map, 0, 0, 1, 1);
        room = &AddAirRoom(map, 0, 0);
    }
    void TearDown() override
    {
        // The grid works on the map and holds a pointer to gridOwner, so it goes first, while
        // those and the base fixture's state still exist.
        grid.reset();
        GetCollisionEntityHooks() = savedHooks;
        gWorldUp = savedUp;
        WorldTest::TearDown();
    }

    // Made on first use, so a test can set up region and rooms beforehand; later calls return the
    // same grid. Cells may still change afterwards, since the grid reads them when edges are asked
    // for.
    CollisionDynamic& Grid()
    {
        if (!grid)
        {
            grid = std::make_unique<CollisionDynamic>(map, 0, 0);
            grid->SetFilter(2);
            grid->SetOwner(&gridOwner);
        }
        return *grid;
    }

    // Takes the cell as column, row, while BuildCellEdges wants the row first. Each edge stores
    // two points of three numbers; indices 2 and 5 are left out because the comparison is flat.
    std::vector<Seg> Edges(int32_t x, int32_t y, VCollisionInterface* primitive = nullptr, bool expand = false)
    {
        VArray<VCollisionShape> out;
        Grid().BuildCellEdges(y, x, out, primitive, expand);
        std::vector<Seg> segs;
        for (const VCollisionShape& e : out)
        {
            EXPECT_EQ(e.Kind, kShapeEdge);
            segs.push_back({e.Geometry[0], e.Geometry[1], e.Geometry[3], e.Geometry[4], e.Surface});
        }
        return segs;
    }

    WorldMap map;
    // Tests keep using this pointer after adding further rooms, so it relies on AddAirRoom leaving
    // earlier rooms where they are.
    MapRoom* room = nullptr;
    VCollisionWorld* world = nullptr;
    TestSpatial gridOwner;
    std::unique_ptr<CollisionDynamic> grid;
    VVec3 savedUp;
    CollisionEntityHooks savedHooks;
};

TEST_F(CollisionDynamicTest, SidesAndCornersFollowTheCellsAroundThem)
{
    room->Cell(1, 5, 5) = KindCell(kTileSolid);
    for (int32_t x = 10; x <= 14; ++x)
    {
        room->Cell(1, x, 10) = KindCell(kTileSolid); // a floor ending at 14
    }
    room->Cell(1, 3, 12) = KindCell(kTileWater);
    room->Cell(1, 7, 15) = KindCell(kTileLedge);
    room->Cell(1, 20, 15) = KindCell(kTileVKill);
    room->Cell(1, 22, 15) = KindCell(kTileHKill);
    room->Cell(1, 24, 15) = KindCell(kTileIce);

    struct Case
    {
        int32_t x, y;
        std::vector<Seg> edges;
        const char* what;
    };
    // A cell is 8 px wide, so cell (5, 5) covers 40 to 48 both ways. The floor's top is at y 80
    // and its end at 15 * 8 = 120. The post there runs upwards like the left side of a solid, and
    // the one at x 80 runs downwards like a right side, so both face a walker on the floor. The
    // water exit lies on the water's surface line with its ends swapped.
    const Case cases[] = {
        {5, 5,
         {{40, 40, 48, 40, PM_HTT_Solid}, {48, 48, 40, 48, PM_HTT_Solid}, {40, 48, 40, 40, PM_HTT_Solid},
          {48, 40, 48, 48, PM_HTT_Solid}},
         "an isolated solid: four sides clockwise"},
        {15, 9, {{120, 80, 120, 72, PM_HTT_HintEdge}}, "the air above past the floor's end: one post"},
        {9, 9, {{80, 72, 80, 80, PM_HTT_HintEdge}}, "and before its start"},
        {3, 12,
         {{24, 98, 32, 98, PM_HTT_Water}, {32, 102, 24, 102, PM_HTT_Water}, {26, 104, 26, 96, PM_HTT_Water},
          {30, 96, 30, 104, PM_HTT_Water}},
         "water: its surface 2 px down, every side inset"},
        {3, 11, {{32, 98, 24, 98, PM_HTT_Water_Exit}}, "air over water: the same line"},
        {7, 15, {{56, 120, 64, 120, PM_HTT_Ledge}}, "a ledge: its top only"},
        {20, 15, {{160, 122, 168, 122, PM_HTT_VKill}, {168, 126, 160, 126, PM_HTT_VKill}}, "VKill: top and bottom"},
        {22, 15, {{178, 128, 178, 120, PM_HTT_HKill}, {182, 120, 182, 128, PM_HTT_HKill}}, "HKill: the sides"},
        {12, 12, {}, "open air"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Edges(c.x, c.y), c.edges) << c.what;
    }
    VArray<VCollisionShape> ice;
    // Ice is asked for directly because Seg does not carry Flag and Param.
    Grid().BuildCellEdges(15, 24, ice, nullptr, false);
    ASSERT_EQ(ice.count, 4u);
    EXPECT_TRUE(ice[0].Flag);
    EXPECT_EQ(ice[0].Param, 1.5f);
}

TEST_F(CollisionDynamicTest, ABoxSeesEdgesGrownByItsHalfSize)
{
    // The top side of a cell depends on the cell above it, so row 0 needs a room of real air over
    // it inside the region.
    SetRegion(map, 0, -1, 1, 1); // air above row 0
    AddAirRoom(map, 0, -1);
    room->Cell(1, 0, 0) = KindCell(kTileSolid);
    room->Cell(1, 3, 4) = KindCell(kTileWater);
    VCollisionBox box;
    box.HalfExtents = VVec3(4.0f, 8.0f, 1.0f);
    const std::vector<Seg> solid = Edges(0, 0, &box, true);
    ASSERT_FALSE(solid.empty());
    // The plain top runs from (0, 0) to (8, 0). Half the box is 4 wide and 8 high, so the line
    // gets 4 longer at each end and moves up by 8. The box can then be treated as the point at its
    // centre.
    EXPECT_EQ(solid[0], (Seg{-4, -8, 12, -8, PM_HTT_Solid}));
    // A water exit grows inward, into the water.
    const std::vector<Seg> exit = Edges(3, 3, &box, true);
    ASSERT_EQ(exit.size(), 1u);
    // The water's surface is at 4 * 8 + 2 = 34. The exit line ends up at y 26 and reaches from 36
    // to 20: a box centred there has its bottom exactly on the surface.
    EXPECT_EQ(exit[0], (Seg{36, 34 - 8, 20, 34 - 8, PM_HTT_Water_Exit}));
    EXPECT_EQ(Edges(0, 0, &box, false)[0], (Seg{0, 0, 8, 0, PM_HTT_Solid})) << "no growing without expand";
}

TEST_F(CollisionDynamicTest, WhoIsStoppedBySurfacesThatDependOnTheMover)
{
    // Stand-ins for the physics and AI rules, so each row names the entity.
    static bool dropping;
    static bool hintEdge;
    static bool hintWall;
    static bool player;
    CollisionEntityHooks& hooks = GetCollisionEntityHooks();
    // The lambdas capture nothing and read the static flags above, so one installation serves all
    // rows. TearDown brings the previous hooks back.
    hooks.IsDroppingThrough = [](VEntity*) { return dropping; };
    hooks.HintEdgeBlocks = [](VEntity*) { return hintEdge; };
    hooks.HintWallBlocks = [](VEntity*) { return hintWall; };
    hooks.IsPlayer = [](VEntity*) { return player; };
    VEntity* entity = SpawnEntity<VEntity>(HashedString());
    TestSpatial* spatial = entity->GetOrAddComponent<TestSpatial>();
    VCollisionBox mover;
    mover.SetOwner(spatial);

    struct Case
    {
        HashedString surface;
        bool dropping, hintEdge, hintWall, player;
        bool strict, liquids;
        bool solid;
    };
    // Rows come in pairs that differ in the input that decides. Water stops the mover when liquids
    // is false and lets it pass when true. HintEdge and HintWall each listen to their own hook and
    // ignore the other's. Deadly lets the mover through only when it is a player and the test is
    // strict.
    const Case cases[] = {
        {PM_HTT_Solid, true, false, false, true, true, true, true},
        {PM_HTT_Crumbling, false, false, false, false, true, true, true},
        {PM_HTT_VoidSolid, false, false, false, false, true, true, true},
        {PM_HTT_Ledge, false, false, false, false, true, true, true},
        {PM_HTT_Ledge, true, false, false, false, true, true, false},
        {PM_HTT_Ladder, true, false, false, false, true, true, false},
        {PM_HTT_Water, false, false, false, false, true, false, true},
        {PM_HTT_Water, false, false, false, false, true, true, false},
        {PM_HTT_HKill, false, false, false, false, false, true, false},
        {PM_HTT_HintEdge, false, true, false, false, true, true, true},
        {PM_HTT_HintEdge, false, false, true, false, true, true, false},
        {PM_HTT_HintWall, false, false, true, false, true, true, true},
        {PM_HTT_HintWall, false, true, false, false, true, true, false},
        {PM_HTT_Deadly, false, false, false, true, true, true, false},
        {PM_HTT_Deadly, false, false, false, false, true, true, true},
        {PM_HTT_Deadly, false, false, false, true, false, true, true},
        {PM_HTT_None, false, false, false, false, false, false, false},
        {PM_HTT_Custom, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        dropping = c.dropping;
        hintEdge = c.hintEdge;
        hintWall = c.hintWall;
        player = c.player;
        EXPECT_EQ(CollisionDynamic::IsSurfaceSolid(&mover, c.strict, c.liquids, c.surface), c.solid)
            << c.surface.GetText() << " strict " << c.strict << " liquids " << c.liquids;
    }
    // Without an owning entity deadly tiles stop nothing in the strict test.
    VCollisionBox loose;
    EXPECT_FALSE(CollisionDynamic::IsSurfaceSolid(&loose, true, true, PM_HTT_Deadly));
    DestroyEntity(entity);
}

// A floor across two rooms; only room 0 is in the region, so room 1's air
// reports HintWall and the floor's end at x = 256 stands a HintEdge post.
class TileSweepTest : public CollisionDynamicTest
{
protected:
    void SetUp() override
    {
        CollisionDynamicTest::SetUp();
        MapRoom& east = AddAirRoom(map, 1, 0);
        for (int32_t x = 0; x < 32; ++x)
        {
            room->Cell(1, x, 20) = KindCell(kTileSolid);
            east.Cell(1, x, 20) = KindCell(kTileSolid);
        }
        walker = SpawnEntity<VEntity>(HashedString());
        spatial = walker->GetOrAddComponent<TestSpatial>();
        box.HalfExtents = VVec3(4.0f, 8.0f, 1.0f);
        box.SetOwner(spatial);
        // WalkEnd traces through the world and does not call Grid itself, so the grid has to be
        // made here or the walk would meet no tiles.
        Grid();
    }
    void TearDown() override
    {
        // The box is a member and outlives the walker, so its owner pointer is cleared before the
        // entity is destroyed.
        box.SetOwner(nullptr);
        DestroyEntity(walker);
        CollisionDynamicTest::TearDown();
    }

    // Where a walk from x 240 to x 272 on the floor ends.
    float WalkEnd()
    {
        VArray<VCollisionResult> out;
        const uint32_t flags = 0;
        const uint32_t mask = 0xFFFFFFFFu;
        // The floor's top is at 20 * 8 = 160 and the box reaches 8 below its centre, so it would
        // rest at y 152. Starting at 151.5 leaves half a pixel, and the floor itself does not
        // block the walk.
        const VVec3 from(240.0f, 151.5f, 0.0f);
        spatial->position = from;
        TraceWorld(from, VVec3(272.0f, 151.5f, 0.0f), &box, world, out, &flags, &mask);
        // The last result tells where the move ended. An unhindered walk reads the full 272.
        return out[out.count - 1].Position.x;
    }

    VEntity* walker = nullptr;
    TestSpatial* spatial = nullptr;
    VCollisionBox box;
};

TEST_F(TileSweepTest, APlayerWalksIntoTheNeighbourRoomAnAIWalkerStopsAtTheWall)
{
    EXPECT_NEAR(WalkEnd(), 272.0f, 0.01f) << "no AI: hint geometry lets it through";

    // An AI walker, grounded and heeding hints: the behaviours' own rule.
    VAIComponent* ai = walker->GetOrAddComponent<VAIComponent>();
    VPhysicsComponent* physics = walker->GetOrAddComponent<VPhysicsComponent>();
    physics->bGrounded = true;
    // Installed only now, so the first walk ran with the hooks found at SetUp.
    InstallBehaviourHookEntries();
    // The post stands at x 256 and the box is 4 wide from its centre, so the walk stops near 252.
    EXPECT_LT(WalkEnd(), 252.5f);
    // Both flags are set because the way to 272 leads past a HintEdge post and into air that
    // reports HintWall.
    ai->bIgnoreAllHintWalls = true;
    ai->bIgnoreHintWalls = true;
    EXPECT_NEAR(WalkEnd(), 272.0f, 0.01f) << "an AI told to ignore hints";
}

TEST_F(TileSweepTest, ALiquidAlreadyTouchedIsNotGatheredAgain)
{
    room->Cell(1, 3, 4) = KindCell(kTileWater);
    VArray<VCollisionResult> found;
    VBounds around;
    around.min = VVec3(24.0f, 30.0f, 0.0f);
    around.max = VVec3(32.0f, 34.0f, 0.0f);
    VArray<VCollisionShape> first;
    Grid().GatherEdges(found, first, &box, around, false);
    VCollisionResult touching;
    touching.Hit = Grid().GetHandle();
    for (const VCollisionShape& e : first)
    {
        // Several water edges can match and the last one stays, which is enough: the test needs
        // any one edge that was really gathered.
        if (e.Surface == PM_HTT_Water)
        {
            touching.Shape = e;
        }
    }
    ASSERT_EQ(touching.Shape.Surface, PM_HTT_Water);
    found.Add(touching);
    VArray<VCollisionShape> second;
    Grid().GatherEdges(found, second, &box, around, false);
    // Only the very edge recorded as touched is left out; the other edges of the same water are
    // gathered again.
    EXPECT_EQ(second.count + 1, first.count);

    // Overlap: a box standing in the water's surface meets it and the exit.
    VArray<VCollisionResult> contacts;
    // The box covers x 24 to 32 and y 28 to 44, so it spans the whole water cell at 24 to 32 by 32
    // to 40.
    EXPECT_TRUE(Grid().Overlap(&box, VVec3(28.0f, 36.0f, 0.0f), &box, contacts));
    int water = 0;
    for (const VCollisionResult& c : contacts)
    {
        water += c.Shape.Surface == PM_HTT_Water || c.Shape.Surface == PM_HTT_Water_Exit ? 1 : 0;
    }
    EXPECT_EQ(water, 8) << "the four water sides and the four exits around them";
    VArray<VCollisionResult> none;
    EXPECT_FALSE(Grid().Overlap(&box, VVec3(100.0f, 60.0f, 0.0f), &box, none)) << "open air";
}
} // namespace
