// The tile world's cell queries, a room's tile collision and its layer mesh,
// beside a plain peer that walks the same cells' kinds in one flat array:
// kinds read by index, the side edges found by comparing neighbours into a
// vector of segments, four vertices written per drawn cell.
#include "game/world/CollisionDynamic.h"
#include "game/world/LayerMesh.h"
#include "game/world/TileKinds.h"
#include "game/world/WorldMap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{
// Room 1 is the current one, so queries just past either side edge land in a real room.
constexpr int32_t kRooms = 3; // the current room and one on each side
constexpr int32_t kW = 32;
constexpr int32_t kH = 26;

// Holds one random tile layout in two forms, the engine's map and a flat array. Both are filled
// from the same draws, so the engine runs and their peers see the same kinds.
struct Scene
{
    WorldMap map;
    // The same kinds, layer 1 over layer 0, x-major over all rooms.
    std::vector<uint8_t> kinds;

    Scene()
    {
        SwatchInfo swatch;
        swatch.CollisionRows = 1;
        swatch.CollisionColumns = 16;
        swatch.Collision.resize(16);
        // Column c of the single swatch row carries kind c, so a cell that names a column gets
        // that number as its kind. The last column is given 0.
        for (int32_t c = 0; c < 16; ++c)
        {
            swatch.Collision[static_cast<size_t>(c)] = static_cast<uint8_t>(c < 15 ? c : 0);
        }
        swatch.ScaleU = 1.0f / 256.0f;
        swatch.ScaleV = 1.0f / 256.0f;
        map.Swatches.Add(swatch);
        map.RegionLeft = 0;
        map.RegionTop = 0;
        map.RegionRight = kRooms;
        map.RegionBottom = 1;
        // A fixed seed gives the same layout on every run, which keeps timings comparable.
        std::mt19937 random(7);
        // Repeats act as weights: four entries in ten are 0, so about 40 percent of the cells are
        // empty. Taking the remainder of the raw generator output avoids the standard
        // distributions, whose results differ between libraries.
        const int32_t common[] = {0, 0, 0, 0, 1, 1, 3, 4, 9, 10};
        kinds.assign(static_cast<size_t>(kRooms * kW * kH), 0);
        for (int32_t r = 0; r < kRooms; ++r)
        {
            MapRoom& room = map.Rooms[r][0];
            for (int32_t x = 0; x < kW; ++x)
            {
                for (int32_t y = 0; y < kH; ++y)
                {
                    const int32_t kind = common[random() % 10];
                    room.Cell(0, x, y) = MapCell{0, 0, 0, 0, 0};
                    // An empty cell is written with -1 in its first two fields. For the others the
                    // kind goes into the first field, which picks the swatch column prepared
                    // above.
                    room.Cell(1, x, y) = kind == 0 ? MapCell{-1, -1, 3, 0, 0} : MapCell{kind, 0, 0, 0, 1};
                    room.Cell(2, x, y) = MapCell{-1, -1, 3, 0, 0};
                    // The y coordinate runs fastest: room 1, x 2, y 3 is stored at (32 + 2) * 26 +
                    // 3 = 887.
                    kinds[static_cast<size_t>((r * kW + x) * kH + y)] = static_cast<uint8_t>(kind);
                }
            }
        }
    }

    // Reads one kind from the flat array. An x of -1 becomes global column 31, the last of the
    // left room, and 32 becomes column 64, the first of the right one. Positions outside the three
    // rooms or above and below them count as solid.
    uint8_t PlainKind(int32_t x, int32_t y) const // x in the current room's frame
    {
        const int32_t gx = x + kW;
        if (gx < 0 || gx >= kRooms * kW || y < 0 || y >= kH)
        {
            return static_cast<uint8_t>(kTileVoidSolid);
        }
        return kinds[static_cast<size_t>(gx * kH + y)];
    }
};

// The scene is built on first use, before the calling benchmark's timed loop, and is then shared
// by all the benchmarks here.
Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_GetTileCollision(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
    {
        int64_t sum = 0;
        // The walk goes one column past each side, so the crossing into the neighbouring rooms is
        // measured too: 34 columns of 26 cells, or 884 queries.
        for (int32_t x = -1; x <= kW; ++x)
        {
            for (int32_t y = 0; y < kH; ++y)
            {
                sum += scene.map.GetTileCollision(1, 0, x, y);
            }
        }
        // Without a use of the sum the compiler could drop the whole walk.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (kW + 2) * kH);
}
BENCHMARK(BM_GetTileCollision);

void BM_PlainKindWalk(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
    {
        int64_t sum = 0;
        // The bounds must stay equal to those of the engine's walk, or the times per item no
        // longer compare.
        for (int32_t x = -1; x <= kW; ++x)
        {
            for (int32_t y = 0; y < kH; ++y)
            {
                sum += scene.PlainKind(x, y);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (kW + 2) * kH);
}
BENCHMARK(BM_PlainKindWalk);

// A whole room's edges from a fresh grid, then the region's layer-1 mesh.
void BM_RoomCollisionAndMesh(benchmark::State& state)
{
    Scene& scene = TheScene();
    VArray<VCollisionShape> edges;
    LayerMeshData mesh;
    for (auto _ : state)
    {
        CollisionDynamic grid(scene.map, 1, 0);
        // Only the count is reset, so appending starts again at the front without the array being
        // released.
        edges.count = 0;
        for (int32_t x = 0; x < kW; ++x)
        {
            for (int32_t y = 0; y < kH; ++y)
            {
                // This call takes y before x, the reverse of the collision query's order.
                grid.BuildCellEdges(y, x, edges, nullptr, false);
            }
        }
        BuildLayerMesh(mesh, scene.map, 1, 0, 0, kRooms, 1, 1, 0);
        benchmark::DoNotOptimize(edges.count);
        benchmark::DoNotOptimize(mesh.Chunks.data());
    }
    // Counts the current room's 832 cells, although the mesh covers all three rooms. The peer
    // counts the same way, so the two figures can be compared.
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_RoomCollisionAndMesh);

struct PlainEdge
{
    float x0, y0, x1, y1;
    int32_t kind;
};

void BM_PlainRoomEdgesAndMesh(benchmark::State& state)
{
    Scene& scene = TheScene();
    std::vector<PlainEdge> edges;
    std::vector<float> vertices;
    std::vector<uint16_t> indices;
    for (auto _ : state)
    {
        edges.clear();
        for (int32_t x = 0; x < kW; ++x)
        {
            for (int32_t y = 0; y < kH; ++y)
            {
                const int32_t c = scene.PlainKind(x, y);
                // The order is above, below, left, right. At the top and bottom rows the missing
                // neighbour reads as void solid.
                const int32_t around[4] = {scene.PlainKind(x, y - 1), scene.PlainKind(x, y + 1),
                                           scene.PlainKind(x - 1, y), scene.PlainKind(x + 1, y)};
                for (int32_t side = 0; side < 4; ++side)
                {
                    // Empty cells give no edges. A filled cell gives one for each neighbour of
                    // another kind, so a 3 beside a 4 yields an edge from both cells.
                    if (c != 0 && c != around[side])
                    {
                        const float fx = 8.0f * static_cast<float>(x);
                        const float fy = 8.0f * static_cast<float>(y);
                        edges.push_back({fx, fy, fx + 8.0f, fy, c});
                    }
                }
            }
        }
        // Clearing keeps the capacity, so after the first iteration the peer hardly allocates.
        vertices.clear();
        indices.clear();
        for (int32_t gx = 0; gx < kRooms * kW; ++gx)
        {
            for (int32_t y = 0; y < kH; ++y)
            {
                const uint8_t kind = scene.kinds[static_cast<size_t>(gx * kH + y)];
                if (kind == 0)
                {
                    continue;
                }
                // Seven floats make a vertex. Even with every cell drawn there would be 2496 * 4 =
                // 9984 vertices, which fits 16-bit indices.
                const auto v = static_cast<uint16_t>(vertices.size() / 7);
                // Positions are relative to the current room, so the left room lies at negative x:
                // column 31 starts at -8.
                const float px = 8.0f * static_cast<float>(gx - kW);
                const float py = 8.0f * static_cast<float>(y);
                // Each kind is an 8-pixel tile in a texture 256 wide: kind 3 starts at 24 / 256 =
                // 0.09375.
                const float u = 8.0f * static_cast<float>(kind) / 256.0f;
                const float corners[4][2] = {{0, 0}, {8, 0}, {0, 8}, {8, 8}};
                for (const auto& k : corners)
                {
                    vertices.insert(vertices.end(), {px + k[0], py + k[1], 14.0f, u + k[0] / 256.0f, k[1] / 256.0f, 0.0f, 0.0f});
                }
                // The corners run top left, top right, bottom left, bottom right, so these two
                // triangles share the diagonal from top right to bottom left.
                indices.insert(indices.end(), {v, static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 1),
                                               static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2),
                                               static_cast<uint16_t>(v + 3)});
            }
        }
        benchmark::DoNotOptimize(edges.data());
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_PlainRoomEdgesAndMesh);
} // namespace
