// Baking a layer's tiles into mesh chunks.
#include "game/world/LayerMesh.h"

#include "game/world/SubpaletteAtlas.h"
#include "game/world/SwatchFiles.h"
#include "game/world/WorldMap.h"

#include <cmath>

uint32_t LayerMeshData::TileCount() const
{
    uint32_t tiles = 0;
    for (const LayerMeshChunk& chunk : Chunks)
    {
        tiles += chunk.VertexCount() / 4;
    }
    return tiles;
}

float LayerMeshDepth(int32_t layer)
{
    switch (layer)
    {
        case 0:
            return 15.0f;
        case 1:
            return 14.0f;
        case 2:
            return -5.0f;
        default:
            return 0.0f;
    }
}

float AnimatedTileDepth(int32_t layer)
{
    switch (layer)
    {
        case 0:
            return 14.5f;
        case 1:
            return 13.5f;
        case 2:
            return -6.0f;
        default:
            return 0.0f;
    }
}

int32_t RemappedSubpalette(const WorldMap& map, int32_t subpalette)
{
    if (const auto* remap = map.SubpaletteRemap.Find(subpalette))
    {
        return remap->value;
    }
    return subpalette;
}

int32_t AnimationFrameAt(const SwatchAnimation& animation, float time, float phase)
{
    const int32_t frames = static_cast<int32_t>(animation.Frames.count);
    if (frames <= 0 || !(animation.Period > 0.0f) || !std::isfinite(animation.Period))
    {
        return -1;
    }
    const double t = static_cast<double>(time) / static_cast<double>(animation.Period) + static_cast<double>(phase);
    const double step = std::floor(t * frames);
    if (!std::isfinite(step))
    {
        return 0;
    }
    const int64_t frame = static_cast<int64_t>(std::fmod(step, static_cast<double>(frames)));
    return static_cast<int32_t>(frame < 0 ? frame + frames : frame);
}

void BuildLayerMesh(LayerMeshData& out, const WorldMap& map, int32_t layer, int32_t left, int32_t top,
                    int32_t right, int32_t bottom, int32_t currentRoomX, int32_t currentRoomY)
{
    out.Clear();
    const float z = LayerMeshDepth(layer);
    for (int32_t x = left; x < right; ++x)
    {
        for (int32_t y = top; y < bottom; ++y)
        {
            if (layer < 0 || layer >= MapRoom::kLayers || !map.HasRoom(x, y))
            {
                continue;
            }
            const MapRoom& room = map.GetRoom(x, y);
            const float ox = static_cast<float>((x - currentRoomX) * MapRoom::kPixelWidth);
            const float oy = static_cast<float>((y - currentRoomY) * MapRoom::kPixelHeight);
            for (int32_t k = 0; k < MapRoom::kWidth; ++k)
            {
                for (int32_t l = 0; l < MapRoom::kHeight; ++l)
                {
                    const MapCell& cell = room.Cell(layer, k, l);
                    const bool isStatic = cell.Mode == static_cast<int32_t>(CellMode::Static);
                    const bool isCustom = cell.Mode == static_cast<int32_t>(CellMode::Custom);
                    if ((!isStatic && !isCustom) || !cell.HasTile() || cell.Swatch < 0 ||
                        static_cast<uint32_t>(cell.Swatch) >= map.Swatches.count)
                    {
                        continue;
                    }
                    const SwatchInfo& swatch = map.Swatches[static_cast<uint32_t>(cell.Swatch)];
                    int32_t c = cell.Column;
                    int32_t r = cell.Row;
                    if (isCustom)
                    {
                        if (cell.Column < 0 || static_cast<uint32_t>(cell.Column) >= swatch.Customs.count)
                        {
                            continue;
                        }
                        const CustomTile tile =
                            ResolveCustomTile(swatch.Customs[static_cast<uint32_t>(cell.Column)], kCustomTileDrawing);
                        if (tile.Column < 0 || tile.Row < 0)
                        {
                            continue;
                        }
                        c = tile.Column;
                        r = tile.Row;
                    }
                    if (out.Chunks.empty() || out.Chunks.back().VertexCount() / 4 >= LayerMeshData::kMaxTilesPerChunk)
                    {
                        out.Chunks.emplace_back();
                    }
                    LayerMeshChunk& chunk = out.Chunks.back();
                    const uint16_t v = static_cast<uint16_t>(chunk.VertexCount());
                    const float px = ox + 8.0f * static_cast<float>(k);
                    const float py = oy + 8.0f * static_cast<float>(l);
                    const float u0 = swatch.AtlasU + 8.0f * static_cast<float>(c) * swatch.ScaleU;
                    const float v0 = swatch.AtlasV + 8.0f * static_cast<float>(r) * swatch.ScaleV;
                    const float u1 = swatch.AtlasU + (8.0f * static_cast<float>(c) + 8.0f) * swatch.ScaleU;
                    const float v1 = swatch.AtlasV + (8.0f * static_cast<float>(r) + 8.0f) * swatch.ScaleV;
                    const SubpaletteCoord sub = SubpaletteCoordOf(RemappedSubpalette(map, cell.Subpalette));
                    const float corners[4][4] = {
                        {px, py, u0, v0}, {px + 8.0f, py, u1, v0}, {px, py + 8.0f, u0, v1}, {px + 8.0f, py + 8.0f, u1, v1}};
                    for (const auto& corner : corners)
                    {
                        chunk.Positions.insert(chunk.Positions.end(), {corner[0], corner[1], z});
                        chunk.Tiles.insert(chunk.Tiles.end(), {corner[2], corner[3]});
                        chunk.Subpalettes.insert(chunk.Subpalettes.end(), {sub.U, sub.V});
                    }
                    chunk.Indices.insert(chunk.Indices.end(), {v, static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 1),
                                                               static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2),
                                                               static_cast<uint16_t>(v + 3)});
                }
            }
        }
    }
}
