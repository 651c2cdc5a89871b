// The dynamic world entity's animated tiles.
#include "game/world/DynWorldEntity.h"

#include "game/world/LayerMesh.h"
#include "game/world/WorldMap.h"

// Fills the animated-tile batches of the dynamic world entity from a rectangular block of map
// rooms. The constructor gives each layer a pair of batches through AdoptLayer, and
// GetCurrentBatch relies on that when it casts a layer's renderable to AnimatedTileBatch.
// BuildLayers turns its list into one flag per layer and hands on to BuildLayerFlags, which
// empties the current batch of each flagged layer and refills it from the map. Layers without a
// flag keep the tiles they had.
DynWorldEntity::DynWorldEntity()
{
    for (int32_t layer = 0; layer < kLayerCount; ++layer)
    {
        AdoptLayer(layer, new AnimatedTileBatch(), new AnimatedTileBatch());
    }
}

DynWorldEntity::~DynWorldEntity() = default;

void DynWorldEntity::BuildLayers(const WorldMap& map, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       std::initializer_list<int32_t> layers, int32_t currentRoomX, int32_t currentRoomY)
{
    bool rebuild[kLayerCount];
    LayersOf(layers, rebuild);
    BuildLayerFlags(map, left, top, right, bottom, rebuild, currentRoomX, currentRoomY);
}

void DynWorldEntity::BuildLayerFlags(const WorldMap& map, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           const bool rebuild[kLayerCount], int32_t currentRoomX, int32_t currentRoomY)
{
    for (int32_t layer = 0; layer < kLayerCount; ++layer)
    {
        if (!rebuild[layer])
        {
            continue;
        }
        AnimatedTileBatch& batch = GetCurrentBatch(layer);
        batch.visible = true;
        batch.Tiles.clear();
        const float z = AnimatedTileDepth(layer);
        // The right and bottom edges are exclusive: left 2 and right 4 visit rooms 2 and 3. An
        // empty range leaves the batch visible but without tiles.
        for (int32_t x = left; x < right; ++x)
        {
            for (int32_t y = top; y < bottom; ++y)
            {
                if (!map.HasRoom(x, y))
                {
                    continue;
                }
                const MapRoom& room = map.GetRoom(x, y);
                // The current room sits at the origin, so the room to its left has x -
                // currentRoomX = -1 and starts at -kPixelWidth.
                const float ox = static_cast<float>((x - currentRoomX) * MapRoom::kPixelWidth);
                const float oy = static_cast<float>((y - currentRoomY) * MapRoom::kPixelHeight);
                for (int32_t k = 0; k < MapRoom::kWidth; ++k)
                {
                    for (int32_t l = 0; l < MapRoom::kHeight; ++l)
                    {
                        const MapCell& cell = room.Cell(layer, k, l);
                        if (cell.Mode != static_cast<int32_t>(CellMode::Animated) || cell.Swatch < 0 ||
                            static_cast<uint32_t>(cell.Swatch) >= map.Swatches.count)
                        {
                            continue;
                        }
                        const SwatchInfo& swatch = map.Swatches[static_cast<uint32_t>(cell.Swatch)];
                        // In an animated cell, Column is the index of the swatch's animation.
                        if (cell.Column < 0 || static_cast<uint32_t>(cell.Column) >= swatch.Animations.count)
                        {
                            continue;
                        }
                        AnimatedTile tile;
                        // Cells are 8 units apart: k = 3 in the current room gives X = 24.
                        tile.X = ox + 8.0f * static_cast<float>(k);
                        tile.Y = oy + 8.0f * static_cast<float>(l);
                        tile.Z = z;
                        tile.Animation = swatch.Animations[static_cast<uint32_t>(cell.Column)];
                        tile.ScaleU = swatch.ScaleU;
                        tile.ScaleV = swatch.ScaleV;
                        tile.AtlasU = swatch.AtlasU;
                        tile.AtlasV = swatch.AtlasV;
                        tile.Subpalette = RemappedSubpalette(map, cell.Subpalette);
                        batch.Tiles.push_back(tile);
                    }
                }
            }
        }
    }
}
