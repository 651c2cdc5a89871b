// LayerMesh: the static tiles of one layer over a rectangle of rooms, baked
// into vertex streams and 16-bit indices, split into chunks so that no
// chunk passes 65536 vertices however large the region.
//
// Streams per vertex: position (x, y, z), tile coordinate into the world
// tile atlas (u, v), subpalette coordinate (u, v). Four vertices per tile:
// top-left, top-right, bottom-left, bottom-right.
#pragma once

#include <cstdint>
#include <vector>

class WorldMap;
struct SwatchAnimation;

struct LayerMeshChunk
{
    std::vector<float> Positions;   // 3 per vertex
    std::vector<float> Tiles;       // 2 per vertex
    std::vector<float> Subpalettes; // 2 per vertex
    std::vector<uint16_t> Indices;  // 6 per tile

    uint32_t VertexCount() const { return static_cast<uint32_t>(Positions.size() / 3); }
};

struct LayerMeshData
{
    // 65536 vertices: what 16-bit indices reach.
    static constexpr uint32_t kMaxTilesPerChunk = 16384;

    std::vector<LayerMeshChunk> Chunks;

    uint32_t TileCount() const;
    void Clear() { Chunks.clear(); }
};

// Depth of a layer's static mesh and of its animated tiles.
float LayerMeshDepth(int32_t layer);
float AnimatedTileDepth(int32_t layer);

// Rebuilds out from the layer's Static and Custom cells of rooms left..right-1
// by top..bottom-1 (room x outer, then y, then cell column, then row), each
// room placed relative to the current room. A cell without a tile, with a
// swatch, custom entry or variant that does not exist, is not drawn.
void BuildLayerMesh(LayerMeshData& out, const WorldMap& map, int32_t layer, int32_t left, int32_t top,
                    int32_t right, int32_t bottom, int32_t currentRoomX, int32_t currentRoomY);

// The subpalette number a cell draws with, after the map's remap table.
int32_t RemappedSubpalette(const WorldMap& map, int32_t subpalette);

// The frame an animation shows at a time (seconds) with a phase (0..1, added
// in periods); -1 for an animation without frames or without a positive period.
int32_t AnimationFrameAt(const SwatchAnimation& animation, float time, float phase);
