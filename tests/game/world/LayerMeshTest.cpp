// Baking a layer's tiles: vertices, tile and subpalette coordinates, the
// cells that are not drawn, chunks past 65536 vertices, and the buffers the
// null device receives.
#include "TileWorldSupport.h"
#include "WorldTestSupport.h"

#include "game/world/LayerMesh.h"
#include "game/world/SubpaletteAtlas.h"
#include "game/world/WorldEntity.h"
#include "game/world/WorldMeshRenderable.h"
#include "platform/Backend.h"
#include "platform/GraphicsResources.h"
#include "platform/Window.h"
#include "platform/null/NullGraphicsDevice.h"
#include "renderer/VIndexBuffer.h"
#include "renderer/VRenderer.h"
#include "renderer/VVertexBufferSet.h"

#include <cstring>

using namespace worldtest;

namespace
{
// The fixture holds its own map with one swatch, and fills the subpalette table that mesh building
// reads. Its swatch offsets and subpalette positions are all different fractions, so a swapped
// axis or a forgotten offset shows up in the expected coordinates.
class LayerMeshTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        SwatchInfo swatch = KindSwatch();
        // These offsets are added to tile coordinates: a cell in column 0, row 0 would start at
        // (0.5, 0.25), not at the texture's corner.
        swatch.AtlasU = 0.5f;
        swatch.AtlasV = 0.25f;
        SwatchCustomEntry custom;
        SwatchCustomVariant variant;
        // A custom cell takes its tile from this variant and not from its own column and row.
        // Column 6, row 2 starts 48 and 16 texels into the swatch, at 8 texels a tile.
        variant.Column = 6;
        variant.Row = 2;
        custom.Variants.Add(variant);
        swatch.Customs.Add(custom);
        swatch.Customs.Add(SwatchCustomEntry{}); // no variants: nothing to draw
        map.Swatches.Add(swatch);
        EZNode layout;
        // Positions are divided by this size: A at (0, 4) becomes (0, 4/64 = 0.0625), and B at (8,
        // 16) becomes (8/16 = 0.5, 16/64 = 0.25).
        EZNode& list = Add(layout, Node("Subpalettes", {{"Width", "16"}, {"Height", "64"}}));
        Add(list, Node("Subpalette", {{"Name", "A"}, {"X", "0"}, {"Y", "4"}}));
        Add(list, Node("Subpalette", {{"Name", "B"}, {"X", "8"}, {"Y", "16"}}));
        BuildSubpaletteTable(layout);
    }
    void TearDown() override
    {
        // The table belongs neither to the map nor to the fixture, so it is rebuilt from an empty
        // node; otherwise the next test would start with A and B still in it.
        BuildSubpaletteTable(EZNode());
        WorldTest::TearDown();
    }

    WorldMap map;
};

// Nine cells are set on layer 1 and three of them are drawn: the static (1, 2), the custom (4, 0)
// and the east room's (0, 25). The others each have one reason to be skipped, so a lost check adds
// four vertices.
TEST_F(LayerMeshTest, EachDrawnCellGivesFourVerticesAndSixIndices)
{
    MapRoom& home = AddAirRoom(map, 0, 0);
    MapRoom& east = AddAirRoom(map, 1, 0);
    home.Cell(1, 1, 2) = MapCell{3, 1, static_cast<int32_t>(CellMode::Static), 0, 255};
    home.Cell(1, 4, 0) = MapCell{0, 0, static_cast<int32_t>(CellMode::Custom), 0, 1};
    home.Cell(1, 5, 0) = MapCell{1, 0, static_cast<int32_t>(CellMode::Custom), 0, 1};  // no variant
    home.Cell(1, 6, 0) = MapCell{9, 0, static_cast<int32_t>(CellMode::Custom), 0, 1};  // no entry
    home.Cell(1, 7, 0) = MapCell{0, 0, static_cast<int32_t>(CellMode::Animated), 0, 1}; // drawn elsewhere
    home.Cell(1, 8, 0) = MapCell{2, 2, static_cast<int32_t>(CellMode::Static), 4, 1};   // no swatch 4
    home.Cell(1, 9, 0) = MapCell{2, 2, 5, 0, 1};                                        // unknown mode
    home.Cell(1, 10, 0) = MapCell{2, -1, static_cast<int32_t>(CellMode::Static), 0, 1}; // no row
    home.Cell(0, 1, 2) = KindCell(1);                                                   // another layer
    // Subpalette 7 has no entry in the two-entry table. The cell is in the last row of the next
    // room, so it also checks the room offset: x is 32 * 8 = 256 and y is 25 * 8 = 200.
    east.Cell(1, 0, 25) = MapCell{1, 1, static_cast<int32_t>(CellMode::Static), 0, 7};  // past the table
    map.SubpaletteRemap[1] = 1; // 1 stays 1 by the remap ...
    map.SubpaletteRemap[7] = 0;        // ... and 7 becomes 0

    LayerMeshData mesh;
    // After the layer come the region's left, top, right and bottom rooms, then the current room.
    // Right and bottom are exclusive: 0 to 2 covers rooms 0 and 1.
    BuildLayerMesh(mesh, map, 1, 0, 0, 2, 1, 0, 0);
    ASSERT_EQ(mesh.Chunks.size(), 1u);
    const LayerMeshChunk& c = mesh.Chunks[0];
    ASSERT_EQ(c.VertexCount(), 12u);

    // One texel of a 256-texel texture. The products used here are multiples of 1/32, which a
    // float holds exactly, so the vectors can be compared without a tolerance.
    const float s = 1.0f / 256.0f;
    // Corners run top left, top right, bottom left, bottom right, and the tile and subpalette
    // lists must keep the same order. Layer 1 lies at depth 14; the next test finds layer 0 at 15.
    const std::vector<float> positions = {
        8, 16, 14, 16, 16, 14, 8, 24, 14, 16, 24, 14,         // (1, 2)
        32, 0, 14, 40, 0, 14, 32, 8, 14, 40, 8, 14,           // (4, 0)
        256, 200, 14, 264, 200, 14, 256, 208, 14, 264, 208, 14, // the east room's (0, 25)
    };
    EXPECT_EQ(c.Positions, positions);
    const std::vector<float> tiles = {
        0.5f + 24 * s, 0.25f + 8 * s,  0.5f + 32 * s, 0.25f + 8 * s,
        0.5f + 24 * s, 0.25f + 16 * s, 0.5f + 32 * s, 0.25f + 16 * s,
        0.5f + 48 * s, 0.25f + 16 * s, 0.5f + 56 * s, 0.25f + 16 * s,
        0.5f + 48 * s, 0.25f + 24 * s, 0.5f + 56 * s, 0.25f + 24 * s,
        0.5f + 8 * s,  0.25f + 8 * s,  0.5f + 16 * s, 0.25f + 8 * s,
        0.5f + 8 * s,  0.25f + 16 * s, 0.5f + 16 * s, 0.25f + 16 * s,
    };
    EXPECT_EQ(c.Tiles, tiles);
    // The four corners of a tile share one pair. Subpalette 255 gives (0, 0), which differs from
    // entry 0 at (0, 0.0625), so the two cases can't be confused.
    const std::vector<float> subpalettes = {
        0, 0, 0, 0, 0, 0, 0, 0,                                  // 255: (0, 0)
        0.5f, 0.25f, 0.5f, 0.25f, 0.5f, 0.25f, 0.5f, 0.25f,      // 1: entry 1
        0, 0.0625f, 0, 0.0625f, 0, 0.0625f, 0, 0.0625f,          // 7 remapped to 0
    };
    EXPECT_EQ(c.Subpalettes, subpalettes);
    // A quad starting at vertex b uses b, b+2, b+1 and b+1, b+2, b+3. For the third tile b is 8,
    // giving 8, 10, 9 and 9, 10, 11.
    EXPECT_EQ(c.Indices, (std::vector<uint16_t>{0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7, 8, 10, 9, 9, 10, 11}));

    // A subpalette past the table samples entry 0; a layer without tiles is empty.
    map.SubpaletteRemap.Clear();
    // The region now starts at room 1, so just the east cell is left. Building into the used mesh
    // must replace its contents: the first subpalette pair now belongs to that cell.
    BuildLayerMesh(mesh, map, 1, 1, 0, 2, 1, 0, 0);
    ASSERT_EQ(mesh.Chunks.size(), 1u);
    EXPECT_EQ(mesh.Chunks[0].Subpalettes[0], 0.0f);
    EXPECT_EQ(mesh.Chunks[0].Subpalettes[1], 0.0625f);
    BuildLayerMesh(mesh, map, 2, 0, 0, 2, 1, 0, 0);
    EXPECT_TRUE(mesh.Chunks.empty());
    EXPECT_EQ(mesh.TileCount(), 0u);
}

// A 16-bit index reaches 65536 vertices, which is 16384 tiles. The remaining 256 tiles need a
// second chunk, with 1024 vertices.
TEST_F(LayerMeshTest, ARegionPastSixtyFiveThousandVerticesSplitsIntoChunks)
{
    // 20 full rooms: 16640 tiles, 66560 vertices.
    for (int32_t x = 0; x < 20; ++x)
    {
        MapRoom& room = AddAirRoom(map, x, 0);
        for (int32_t k = 0; k < MapRoom::kWidth; ++k)
        {
            for (int32_t l = 0; l < MapRoom::kHeight; ++l)
            {
                room.Cell(0, k, l) = KindCell(1);
            }
        }
    }
    LayerMeshData mesh;
    BuildLayerMesh(mesh, map, 0, 0, 0, 20, 1, 3, 0);
    ASSERT_EQ(mesh.Chunks.size(), 2u);
    EXPECT_EQ(mesh.TileCount(), 20u * 32u * 26u);
    EXPECT_EQ(mesh.Chunks[0].VertexCount(), 65536u);
    EXPECT_EQ(mesh.Chunks[1].VertexCount(), (16640u - 16384u) * 4u);
    for (const LayerMeshChunk& chunk : mesh.Chunks)
    {
        // Indices must restart at 0 in the second chunk: the highest is 65535 in the first and
        // 1023 in the second. Numbering that ran on would not fit in 16 bits.
        uint32_t highest = 0;
        for (uint16_t index : chunk.Indices)
        {
            highest = std::max<uint32_t>(highest, index);
        }
        EXPECT_EQ(highest + 1, chunk.VertexCount()) << "every index stays inside its chunk";
    }
    // With room 3 as the current one, room 0 lies three room widths to the left, at -768.
    EXPECT_EQ(mesh.Chunks[0].Positions[0], -3.0f * 256.0f) << "rooms sit relative to the current room";
    EXPECT_EQ(mesh.Chunks[0].Positions[2], 15.0f);
}

// The test follows a mesh from cells through the chunk data into device buffers, reads those
// buffers back, and then counts the draw calls. It uses the two-chunk region so that both uploads
// are compared.
TEST_F(LayerMeshTest, TheNullDeviceReceivesEveryChunkAndDrawsEachOnce)
{
    // The renderer is a single shared instance. One left over from an earlier test would already
    // have its graphics system, so the null system set below would come too late.
    ASSERT_EQ(VRenderer::GetExisting(), nullptr);
    platform::SetBackendKind(platform::BackendKind::Null);
    platform::WindowDesc desc;
    desc.width = 64;
    desc.height = 32;
    std::unique_ptr<platform::Window> window = platform::CreateWindow(desc);
    VRenderer::SetGraphicsSystemForInit(std::make_unique<platform::NullGraphicsSystem>());
    VRenderer* renderer = VRenderer::GetInstance();
    int32_t width = 64;
    int32_t height = 32;
    bool vsync = false;
    VArray<HashedString> warnings;
    ASSERT_TRUE(renderer->init(window.get(), width, height, vsync, warnings));
    // The cast proves that the renderer runs on the null device, the type whose recorded calls are
    // cleared and counted below.
    auto* device = dynamic_cast<platform::NullGraphicsDevice*>(renderer->GetDevice());
    ASSERT_NE(device, nullptr);
    for (int32_t x = 0; x < 20; ++x)
    {
        MapRoom& room = AddAirRoom(map, x, 0);
        for (int32_t k = 0; k < MapRoom::kWidth; ++k)
        {
            for (int32_t l = 0; l < MapRoom::kHeight; ++l)
            {
                // Columns, rows and subpalettes vary from cell to cell, so a shifted or repeated
                // block of data would fail the byte comparison. Uniform tiles could hide it.
                room.Cell(1, k, l) = MapCell{k % 4, l % 2, 0, 0, (k + l) % 2};
            }
        }
    }
    LayerMeshData mesh;
    BuildLayerMesh(mesh, map, 1, 0, 0, 20, 1, 0, 0);
    WorldMeshRenderable renderable;
    // The mesh is handed over after the renderer is up. Without a device a renderable keeps no
    // chunks, as the world entity test below shows.
    renderable.SetMesh(mesh);
    ASSERT_EQ(renderable.GetChunks().size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        const WorldMeshRenderable::Chunk& chunk = renderable.GetChunks()[i];
        const LayerMeshChunk& data = mesh.Chunks[i];
        ASSERT_EQ(chunk.Set->streamCount, 3);
        EXPECT_EQ(chunk.Set->usages[1], kUsageTexCoord0);
        EXPECT_EQ(chunk.Set->usages[2], kUsageTexCoord0 + 1);
        const std::vector<float>* streams[3] = {&data.Positions, &data.Tiles, &data.Subpalettes};
        for (int s = 0; s < 3; ++s)
        {
            platform::VertexBuffer* buffer = chunk.Set->streams[s];
            uint8_t* bytes = nullptr;
            ASSERT_TRUE(buffer->Lock(0, 0, bytes, false));
            // Lengths are in bytes, at four per float. This is an ASSERT because the memcmp below
            // would otherwise read past the end of a buffer that is too short.
            ASSERT_EQ(static_cast<size_t>(buffer->GetLength()), streams[s]->size() * 4);
            EXPECT_EQ(std::memcmp(bytes, streams[s]->data(), streams[s]->size() * 4), 0) << "stream " << s;
            buffer->Unlock();
        }
        uint16_t* indices = nullptr;
        ASSERT_TRUE(chunk.Indices->buffer->Lock(0, 0, indices));
        EXPECT_EQ(std::vector<uint16_t>(indices, indices + chunk.Indices->buffer->GetCount()), data.Indices);
        chunk.Indices->buffer->Unlock();
    }
    // Calls recorded during setup and upload are dropped, so the count below belongs to this one
    // Draw: two chunks, two calls.
    device->ClearCalls();
    renderable.Draw(renderer, nullptr);
    EXPECT_EQ(device->CountCalls("DrawIndexedPrimitive"), 2);

    // An empty mesh must also clear the buffer set inside the renderable, and a Draw after that
    // must send nothing to the device.
    renderable.SetMesh(LayerMeshData{});
    EXPECT_TRUE(renderable.GetChunks().empty());
    EXPECT_EQ(renderable.vertexBufferSet, nullptr);
    device->ClearCalls();
    renderable.Draw(renderer, nullptr);
    EXPECT_EQ(device->CountCalls("DrawIndexedPrimitive"), 0);
    // The renderable is a local and outlives DestroyInstance, so its mesh is released while the
    // renderer still exists.
    renderable.ReleaseMesh();
    VRenderer::DestroyInstance();
}

// The frame is the fractional part of the elapsed periods times the frame count. At 10.5 with
// period 1 the fraction is 0.5, and 0.5 * 4 gives frame 2; a phase of 0.25 moves it to 0.75 and
// frame 3.
TEST(AnimationFrameTest, TheFrameFollowsTimePeriodAndPhase)
{
    SwatchAnimation four;
    for (int32_t i = 0; i < 4; ++i)
    {
        four.Frames.Add({i, 0});
    }
    four.Period = 1.0f;
    SwatchAnimation still = four;
    still.Period = 0.0f;
    SwatchAnimation backwards = four;
    backwards.Period = -2.0f;
    // The period is valid here, so the missing frames alone must give -1, the answer for "no
    // frame".
    SwatchAnimation empty;
    empty.Period = 1.0f;
    struct Case
    {
        const SwatchAnimation* animation;
        float time;
        float phase;
        int32_t frame;
    };
    // At 1e30 a float has no fractional part left, so the result is frame 0; the index must stay
    // in range for huge times too.
    const Case cases[] = {
        {&four, 10.5f, 0.0f, 2}, {&four, 0.0f, 0.0f, 0},  {&four, 0.99f, 0.0f, 3}, {&four, 10.5f, 0.25f, 3},
        {&four, 1e30f, 0.0f, 0}, {&still, 10.5f, 0.0f, -1}, {&backwards, 1.0f, 0.0f, -1}, {&empty, 3.0f, 0.0f, -1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(AnimationFrameAt(*c.animation, c.time, c.phase), c.frame) << c.time;
    }
}
} // namespace

namespace
{
// The entity keeps a current and a previous mesh for a layer. Swapping exchanges the two,
// BuildLayers then fills and shows the current ones it was asked for, and the hide calls clear
// visibility on one side or on both.
TEST_F(LayerMeshTest, TheWorldEntityRebuildsOnlyTheListedLayersAndSwapsItsMeshes)
{
    MapRoom& home = AddAirRoom(map, 0, 0);
    home.Cell(0, 1, 1) = KindCell(1);
    home.Cell(1, 2, 2) = KindCell(1);
    WorldEntity entity;
    EXPECT_EQ(entity.GetTileCollision(), nullptr);
    entity.BuildLayers(map, 0, 0, 1, 1, {}, 0, 0);
    CollisionDynamic* first = entity.GetTileCollision();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetFilter(), 2u);
    // Without a device the meshes stay empty; the layer data decides that alone.
    EXPECT_TRUE(entity.GetCurrentMesh(2).GetChunks().empty());
    EXPECT_TRUE(entity.GetCurrentMesh(0).visible);
    EXPECT_FALSE(entity.GetPreviousMesh(0).visible);

    // The address is kept to show that the swap moves the mesh object itself to the previous side
    // and does not copy its contents.
    WorldMeshRenderable* layer0 = &entity.GetCurrentMesh(0);
    entity.SwapLayerMeshes();
    EXPECT_EQ(&entity.GetPreviousMesh(0), layer0);
    // After the swap, current layer 0 is the mesh that has not been shown yet. Listing just layer
    // 1 must leave it hidden.
    entity.BuildLayers(map, 0, 0, 1, 1, {1}, 0, 0);
    EXPECT_NE(entity.GetTileCollision(), nullptr);
    EXPECT_TRUE(entity.GetCurrentMesh(1).visible);
    EXPECT_FALSE(entity.GetCurrentMesh(0).visible) << "layer 0 was not rebuilt";
    entity.HidePreviousMeshes();
    EXPECT_FALSE(entity.GetPreviousMesh(0).visible);
    entity.HideAllMeshes();
    EXPECT_FALSE(entity.GetCurrentMesh(1).visible);
}
} // namespace
