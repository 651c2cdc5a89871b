// The tile-world entities as the game drives them: the animated cells a
// region gives the dynamic world entity, the frames its batches write and
// draw, the game's layer build and the fixed tick's tile update on both
// entities, hiding the world, and the event lock and broken-block hooks the
// world library fills.
#include "TileWorldSupport.h"
#include "WorldTestSupport.h"

#include "game/application/HolmakComponentHooks.h"
#include "game/world/AnimatedTileBatch.h"
#include "game/world/DynWorldEntity.h"
#include "game/world/StateComponents.h"
#include "game/world/WorldEntity.h"
#include "entities/EntitySpawning.h"
#include "platform/Backend.h"
#include "platform/GraphicsResources.h"
#include "platform/Window.h"
#include "platform/null/NullGraphicsDevice.h"
#include "renderer/VRenderer.h"
#include "renderer/VVertexBufferSet.h"

#include <cstring>
#include <vector>

using namespace worldtest;

namespace
{
// Paints cells into the loaded map, builds the layers, and checks what the two tile entities and
// the batches hold. Cells pass from the map through BuildLayers or BuildRoomLayers into one batch
// per layer, and a batch turns the time into a frame when it draws. Later changes to the map show
// in a batch after its layer is built again. One test works on a batch alone with its own
// renderer; the others share the fixture's map, swatch and dynamic entity.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// An animated cell of animation n of swatch s.
MapCell AnimatedCell(int32_t n, int32_t s = 0, int32_t subpalette = 0)
{
    return MapCell{n, 0, static_cast<int32_t>(CellMode::Animated), s, subpalette};
}

// Frame i is column i of tile row 1, so a texture coordinate read back from a vertex tells which
// frame was drawn. The period is the time of one whole round, not of one frame.
SwatchAnimation Frames(int32_t count, float period, bool random = false)
{
    SwatchAnimation animation;
    for (int32_t i = 0; i < count; ++i)
    {
        animation.Frames.Add({i, 1});
    }
    animation.Period = period;
    animation.RandomPhase = random ? 1 : 0;
    return animation;
}

// Puts one swatch into the map with two animations: number 0 has four frames and period 1, number
// 1 has period 0. Cells with any other animation or swatch number refer to nothing. The dynamic
// entity belongs to the fixture; the game is only given a pointer to it.
class WorldLayersTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        map = &world->GetLoadedMap();
        SwatchInfo swatch = KindSwatch();
        swatch.AtlasU = 0.5f;
        swatch.Animations.Add(Frames(4, 1.0f));
        swatch.Animations.Add(Frames(2, 0.0f)); // no period: drawn nowhere, kind 0
        map->Swatches.Add(swatch);
        component = world->GetWorldComponent();
        ASSERT_NE(component, nullptr);
        component->CurrentLoc.Map = Id("Cave");
        dynamic = new DynWorldEntity();
        game->SetDynWorldEntity(dynamic);
    }
    void TearDown() override
    {
        // The game must let go of the pointer before the entity is deleted. The hooks are reset as
        // well, since a test may have put its own function there.
        game->SetDynWorldEntity(nullptr);
        delete dynamic;
        HolmakComponentHooks::Reset();
        WorldTest::TearDown();
    }

    WorldEntity* Tiles() { return dynamic_cast<WorldEntity*>(game->GetWorldEntity()); }

    WorldMap* map = nullptr;
    WorldComponent* component = nullptr;
    DynWorldEntity* dynamic = nullptr;
};

// Tiles are placed in pixels of the region: a cell is 8 wide, so cell (2, 3) lands at (16, 24),
// and column 0, row 25 of the second room at ((32 + 0) * 8, 25 * 8) = (256, 200). Layer 0 lies at
// depth 14.5 and layer 1 at 13.5. Cells that name an unknown animation or swatch are left out
// without disturbing their neighbours.
TEST_F(WorldLayersTest, TheDynamicEntityTakesTheRegionsAnimatedCellsAndNothingElse)
{
    MapRoom& home = AddAirRoom(*map, 0, 0);
    MapRoom& east = AddAirRoom(*map, 1, 0);
    home.Cell(1, 2, 3) = AnimatedCell(0, 0, 7);
    home.Cell(1, 4, 3) = KindCell(1);           // static: the world entity's
    home.Cell(1, 5, 3) = AnimatedCell(5);       // no such animation
    home.Cell(1, 6, 3) = AnimatedCell(0, 3);    // no such swatch
    home.Cell(0, 1, 1) = AnimatedCell(0);
    east.Cell(1, 0, 25) = AnimatedCell(1);      // kept: its period decides at draw time
    map->SubpaletteRemap.Set(7, 9);
    SetRegion(*map, 0, 0, 2, 1);
    // An empty layer list means all layers; the second build below names layer 2 alone.
    dynamic->BuildLayers(*map, 0, 0, 2, 1, {}, 0, 0);

    const std::vector<AnimatedTile>& layer1 = dynamic->GetCurrentBatch(1).Tiles;
    ASSERT_EQ(layer1.size(), 2u);
    EXPECT_EQ(layer1[0].X, 16.0f);
    EXPECT_EQ(layer1[0].Y, 24.0f);
    EXPECT_EQ(layer1[0].Z, 13.5f);
    EXPECT_EQ(layer1[0].Subpalette, 9) << "the map's remap applies";
    EXPECT_EQ(layer1[0].AtlasU, 0.5f);
    EXPECT_EQ(layer1[0].Animation.Frames.count, 4u);
    EXPECT_EQ(layer1[1].X, 256.0f);
    EXPECT_EQ(layer1[1].Y, 200.0f);
    ASSERT_EQ(dynamic->GetCurrentBatch(0).Tiles.size(), 1u);
    EXPECT_EQ(dynamic->GetCurrentBatch(0).Tiles[0].Z, 14.5f);
    EXPECT_TRUE(dynamic->GetCurrentBatch(2).Tiles.empty());
    EXPECT_EQ(dynamic->GetCurrentBatch(1).FrameOf(1, 3.0f), -1) << "a period of 0 is not drawn";
    // With period 1 and four frames, time 10.5 is half way through a round, and 0.5 * 4 gives
    // frame 2.
    EXPECT_EQ(dynamic->GetCurrentBatch(1).FrameOf(0, 10.5f), 2);

    // Layer 2 alone: the others keep what they had.
    home.Cell(2, 0, 0) = AnimatedCell(0);
    // This cell leaves the map too, yet layer 1 must still have two tiles afterwards, because it
    // is not among the layers built.
    home.Cell(1, 2, 3) = EmptyCell();
    dynamic->BuildLayers(*map, 0, 0, 2, 1, {2}, 0, 0);
    EXPECT_EQ(dynamic->GetCurrentBatch(1).Tiles.size(), 2u);
    EXPECT_EQ(dynamic->GetCurrentBatch(2).Tiles.size(), 1u);
}

// Checks the drawing through the null device, which counts the calls, and through the vertex
// buffers, which still hold the last run written. Every run starts again at the front of the
// buffers, so a read from offset 0 gives the first quad of the last run.
TEST(AnimatedTileBatchTest, ABatchWritesEachTilesFrameAndDrawsInRunsOf128)
{
    // A renderer an earlier test left has no device; this one needs its own.
    VRenderer::DestroyInstance();
    platform::SetBackendKind(platform::BackendKind::Null);
    platform::WindowDesc desc;
    desc.width = 64;
    desc.height = 32;
    std::unique_ptr<platform::Window> window = platform::CreateWindow(desc);
    // The null graphics system has to be handed over before init, which creates the device that is
    // cast below.
    VRenderer::SetGraphicsSystemForInit(std::make_unique<platform::NullGraphicsSystem>());
    VRenderer* renderer = VRenderer::GetInstance();
    int32_t width = 64;
    int32_t height = 32;
    bool vsync = false;
    VArray<HashedString> warnings;
    ASSERT_TRUE(renderer->init(window.get(), width, height, vsync, warnings));
    auto* device = dynamic_cast<platform::NullGraphicsDevice*>(renderer->GetDevice());
    ASSERT_NE(device, nullptr);
    {
        // The inner block makes sure the batch is destroyed before the renderer whose device its
        // buffers came from.
        AnimatedTileBatch batch;
        ASSERT_NE(batch.vertexBufferSet, nullptr);
        for (int32_t i = 0; i < AnimatedTileBatch::kPhaseCount; ++i)
        {
            EXPECT_GE(batch.GetPhase(i), 0.0f);
            EXPECT_LE(batch.GetPhase(i), 1.0f);
        }
        // 130 tiles: 129 drawable (4 frames, period 1) and one without a period.
        for (int32_t i = 0; i < 130; ++i)
        {
            AnimatedTile tile;
            tile.X = 8.0f * static_cast<float>(i % 32);
            tile.Y = 8.0f * static_cast<float>(i / 32);
            tile.Z = 13.5f;
            // Tile 5 is skipped and takes no place in a run, so tiles 0 to 128 without it fill the
            // first 128 quads and tile 129 is left for the second.
            tile.Animation = Frames(4, i == 5 ? 0.0f : 1.0f);
            tile.ScaleU = 1.0f / 64.0f;
            tile.ScaleV = 1.0f / 64.0f;
            tile.Subpalette = 255;
            batch.Tiles.push_back(tile);
        }
        // Fixes the clock, so the frame drawn does not depend on how long the test has been
        // running.
        batch.SetTimeOverride(10.5f);
        device->ClearCalls();
        batch.Draw(renderer, nullptr);
        EXPECT_EQ(device->CountCalls("DrawIndexedPrimitive"), 2) << "128 quads, then the last one";
        // The last run holds tile 129 alone: frame 2 of row 1, at its place.
        float positions[12] = {};
        float uvs[8] = {};
        float subs[8] = {};
        uint8_t* bytes = nullptr;
        ASSERT_TRUE(batch.vertexBufferSet->streams[0]->Lock(0, 0, bytes, false));
        std::memcpy(positions, bytes, sizeof positions);
        batch.vertexBufferSet->streams[0]->Unlock();
        ASSERT_TRUE(batch.vertexBufferSet->streams[1]->Lock(0, 0, bytes, false));
        std::memcpy(uvs, bytes, sizeof uvs);
        batch.vertexBufferSet->streams[1]->Unlock();
        ASSERT_TRUE(batch.vertexBufferSet->streams[2]->Lock(0, 0, bytes, false));
        std::memcpy(subs, bytes, sizeof subs);
        batch.vertexBufferSet->streams[2]->Unlock();
        // Tile 129 stands in column 129 % 32 = 1 and row 129 / 32 = 4, so its corner is (8, 32).
        // The corners run left to right, the upper pair first.
        const float expectedPositions[12] = {8, 32, 13.5f, 16, 32, 13.5f, 8, 40, 13.5f, 16, 40, 13.5f};
        // Frame 2 is column 2, row 1 of the texture: texels 16 to 24 across and 8 to 16 down,
        // scaled by 1/64.
        const float expectedUvs[8] = {16 / 64.0f, 8 / 64.0f, 24 / 64.0f, 8 / 64.0f,
                                      16 / 64.0f, 16 / 64.0f, 24 / 64.0f, 16 / 64.0f};
        for (int i = 0; i < 12; ++i)
        {
            EXPECT_FLOAT_EQ(positions[i], expectedPositions[i]) << i;
        }
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_FLOAT_EQ(uvs[i], expectedUvs[i]) << i;
            EXPECT_EQ(subs[i], 0.0f) << "subpalette 255 samples (0, 0)";
        }

        // A random phase moves a tile by its entry of the table.
        batch.Tiles.resize(1);
        batch.Tiles[0].Animation = Frames(4, 1.0f, true);
        // The entry is added as a part of a round: 0.5 + 0.25 = 0.75, and 0.75 * 4 gives frame 3.
        batch.SetPhase(0, 0.25f);
        EXPECT_EQ(batch.FrameOf(0, 10.5f), 3);

        // After a lost device the buffers come back with a new table.
        batch.Release();
        EXPECT_EQ(batch.vertexBufferSet, nullptr);
        device->ClearCalls();
        batch.Draw(renderer, nullptr);
        EXPECT_EQ(device->CountCalls("DrawIndexedPrimitive"), 0);
        batch.Renew();
        ASSERT_NE(batch.vertexBufferSet, nullptr);
        device->ClearCalls();
        batch.Draw(renderer, nullptr);
        EXPECT_EQ(device->CountCalls("DrawIndexedPrimitive"), 1);
    }
    VRenderer::DestroyInstance();
}

// Follows the world through a frame's steps in order: build all layers, break a cell, update,
// update with nothing to do, hide. Each step relies on the state the one before it left, so they
// cannot be reordered.
TEST_F(WorldLayersTest, TheGamesLayerBuildAndTileTickReachBothEntitiesAndHidingHidesThemAll)
{
    WorldEntity* tiles = Tiles();
    ASSERT_NE(tiles, nullptr);
    MapRoom& home = AddAirRoom(*map, 0, 0);
    home.Cell(1, 2, 2) = KindCell(kTileSoft);
    home.Cell(1, 3, 3) = AnimatedCell(0);
    home.Cell(0, 0, 0) = AnimatedCell(0);
    SetRegion(*map, 0, 0, 1, 1);
    component->CurrentLoc.RoomX = 0;
    component->CurrentLoc.RoomY = 0;

    game->BuildRoomLayers({});
    EXPECT_NE(tiles->GetTileCollision(), nullptr);
    EXPECT_EQ(dynamic->GetCurrentBatch(0).Tiles.size(), 1u);
    EXPECT_EQ(dynamic->GetCurrentBatch(1).Tiles.size(), 1u);
    for (int32_t layer = 0; layer < WorldLayerEntity::kLayerCount; ++layer)
    {
        EXPECT_TRUE(tiles->GetCurrentRenderable(layer)->visible) << layer;
        EXPECT_TRUE(dynamic->GetCurrentRenderable(layer)->visible) << layer;
    }

    // The fixed tick's tile update: a broken cell, then layer 1 of both anew.
    const CollisionDynamic* before = tiles->GetTileCollision();
    // The animated cell is taken away without any record. Its batch can become empty only if the
    // update for the broken cell also rebuilds layer 1 of the dynamic entity.
    home.Cell(1, 3, 3) = EmptyCell();
    // The record names room (0, 0) and cell (2, 2), the soft tile painted above; the hook is what
    // empties the cell in the map.
    map->DestroyedCells.Add(DestroyedCellRecord{0, 0, 2, 2});
    ASSERT_NE(HolmakGameHooks::Get().reapplyDestroyedTiles, nullptr);
    HolmakGameHooks::Get().reapplyDestroyedTiles(*game);
    EXPECT_EQ(map->GetRoom(0, 0).Cell(1, 2, 2).Mode, static_cast<int32_t>(CellMode::Empty));
    EXPECT_NE(tiles->GetTileCollision(), before) << "the collision was replaced";
    EXPECT_TRUE(dynamic->GetCurrentBatch(1).Tiles.empty());
    EXPECT_EQ(dynamic->GetCurrentBatch(0).Tiles.size(), 1u) << "layer 0 was left alone";
    // Nothing changed since: no rebuild.
    const CollisionDynamic* settled = tiles->GetTileCollision();
    HolmakGameHooks::Get().reapplyDestroyedTiles(*game);
    EXPECT_EQ(tiles->GetTileCollision(), settled);

    game->HideWorldView();
    for (int32_t layer = 0; layer < WorldLayerEntity::kLayerCount; ++layer)
    {
        // The casts bring the two entity types to their common base, which the braced list needs
        // to find one element type.
        for (WorldLayerEntity* entity : {static_cast<WorldLayerEntity*>(tiles), static_cast<WorldLayerEntity*>(dynamic)})
        {
            EXPECT_FALSE(entity->GetCurrentRenderable(layer)->visible) << layer;
            EXPECT_FALSE(entity->GetPreviousRenderable(layer)->visible) << layer;
        }
    }
    // A room transition's end hides the previous meshes of the entity it is given.
    game->BuildRoomLayers({1});
    dynamic->SwapLayerMeshes();
    // Set by hand, since the check after the hook means something only if the current mesh was
    // visible before it.
    dynamic->GetCurrentRenderable(1)->visible = true;
    ASSERT_NE(HolmakComponentHooks::Get().hidePreviousMeshes, nullptr);
    HolmakComponentHooks::Get().hidePreviousMeshes(*dynamic);
    EXPECT_FALSE(dynamic->GetPreviousRenderable(1)->visible);
    EXPECT_TRUE(dynamic->GetCurrentRenderable(1)->visible);
}

// Two hooks tests in one: the lock changes what a tile query beyond the region gives, and breaking
// a block reports one roll for the whole block, not one per cell.
TEST_F(WorldLayersTest, TheEventLockWallsTheNeighboursAndABrokenBlockRollsTheWorldsLootOnce)
{
    VEntity* entity = game->GetWorldEntity();
    entity->GetOrAddComponent<EventLockComponent>();
    AddAirRoom(*map, 0, 0);
    MapRoom& east = AddAirRoom(*map, 1, 0);
    east.Cell(1, 0, 0) = EmptyCell();
    SetRegion(*map, 0, 0, 1, 1);
    // Column 32 is the first one right of room (0, 0), where the region ends. It reads as a hint
    // wall even though an air room lies there, and as solid while the event lock is held.
    EXPECT_EQ(map->GetTileCollision(0, 0, 32, 5), kTileHintWall);
    ASSERT_NE(HolmakComponentHooks::Get().adjustEventLock, nullptr);
    EXPECT_TRUE(HolmakComponentHooks::Get().adjustEventLock(*entity, true));
    int32_t count = 0;
    EXPECT_TRUE(HolmakComponentHooks::Get().eventLockCount(*entity, count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(map->GetTileCollision(0, 0, 32, 5), kTileVoidSolid);
    HolmakComponentHooks::Get().adjustEventLock(*entity, false);
    EXPECT_EQ(map->GetTileCollision(0, 0, 32, 5), kTileHintWall);

    struct Roll
    {
        float x;
        float y;
        HashedString trigger;
    };
    // Static, because the hook's lambda captures nothing and can still reach it. It outlives the
    // test, so it is cleared before use.
    static std::vector<Roll> rolls;
    rolls.clear();
    HolmakComponentHooks::Get().rollLootAt = [](VEntity&, float x, float y, HashedString trigger)
    {
        rolls.push_back({x, y, trigger});
        return true;
    };
    world->CreateWorldLootEntity();
    // The roll needs a loot entity in the world; if none could be created, a plain one is
    // registered under the name it is looked up by.
    if (world->GetWorldLootEntity() == nullptr)
    {
        VEntity* loot = SpawnEntity<VEntity>(HashedString::None());
        game->GetNamedObjects().Set(Id("World Loot Entity"), loot);
    }
    MapRoom& home = AddAirRoom(*map, 0, 0);
    for (int32_t dx = 0; dx < 2; ++dx)
    {
        // Each block is two by two cells. The soft one covers pixels 16 to 32 both ways, with its
        // centre at (24, 24); the hard one starts at column 6 and has its centre at x = 56.
        for (int32_t dy = 0; dy < 2; ++dy)
        {
            home.Cell(1, 2 + dx, 2 + dy) = KindCell(kTileSoft);
            home.Cell(1, 6 + dx, 2 + dy) = KindCell(kTileHard);
        }
    }
    // The box lies around (28, 28), inside the block's lower right cell alone. All four cells
    // still break, and the roll is made at the block's centre, not at the point of impact.
    map->DestroyTilesInBox(28.0f, 28.0f, 1.0f, 1.0f);
    ASSERT_EQ(rolls.size(), 1u);
    EXPECT_EQ(rolls[0].x, 24.0f);
    EXPECT_EQ(rolls[0].y, 24.0f);
    EXPECT_EQ(rolls[0].trigger, Id("Soft"));
    EXPECT_EQ(map->DestroyedCells.count, 4u);
    map->DestroyTilesInRadius(56.0f, 24.0f, 8.0f);
    ASSERT_EQ(rolls.size(), 2u);
    EXPECT_EQ(rolls[1].trigger, Id("Hard"));
    EXPECT_EQ(rolls[1].x, 56.0f);
}
} // namespace
