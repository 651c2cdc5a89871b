// WorldMap tiles: what a cell holds and how it collides, the region's
// synthetic edges, and the breaking, crumbling and regrowing tiles.
#include "game/world/HolmakWorld.h"
#include "game/world/SwatchFiles.h"
#include "game/world/TileKinds.h"
#include "game/world/WorldComponent.h"
#include "game/world/WorldMap.h"

#include <algorithm>
#include <cmath>

namespace
{
// Stands in for every cell of a missing room, and for positions that are
// not cells at all.
const MapCell kEmptyCell{-1, -1, static_cast<int32_t>(CellMode::Empty), 0, 0};

bool InsideRoom(int32_t cellX, int32_t cellY)
{
    return cellX >= 0 && cellX < MapRoom::kWidth && cellY >= 0 && cellY < MapRoom::kHeight;
}

// A cell is 8 pixels wide. Flooring matters left of and above the room's corner: -1 pixel gives
// -0.125 and so cell -1, where a plain cast would give 0.
int32_t FloorCell(float pixels)
{
    return static_cast<int32_t>(std::floor(pixels * 0.125f));
}

// Rounds down to an even number for negative values too. In C++ -3 % 2 is -1, so the second branch
// turns it into 1 and returns -4; 5 gives 4.
int32_t FloorEven(int32_t value)
{
    return value >= 0 ? value - value % 2 : value - (((value % 2) + 2) % 2);
}

// The cell bounds of a box, grown to whole 2 x 2 blocks.
struct BlockBounds
{
    int32_t x0, y0, x1, y1;
};

// Both ends are inclusive, the first even and the last odd. A centre of 20 with half size 6 spans
// pixels 14 to 26, cells 1 to 3, and grows to cells 0 to 3.
BlockBounds AlignedBounds(float cx, float cy, float hx, float hy)
{
    BlockBounds b{FloorCell(cx - hx), FloorCell(cy - hy), FloorCell(cx + hx), FloorCell(cy + hy)};
    b.x0 = FloorEven(b.x0);
    b.y0 = FloorEven(b.y0);
    b.x1 = FloorEven(b.x1) + 1;
    b.y1 = FloorEven(b.y1) + 1;
    return b;
}

// Returns false and leaves x and y untouched when there is no world or no world component; the
// tile operations then do nothing.
bool CurrentRoom(int32_t& x, int32_t& y)
{
    HolmakWorld* world = HolmakWorld::Get();
    const WorldComponent* component = world != nullptr ? world->GetWorldComponent() : nullptr;
    if (component == nullptr)
    {
        return false;
    }
    x = component->CurrentLoc.RoomX;
    y = component->CurrentLoc.RoomY;
    return true;
}

// Uses Find rather than find-or-add, so writing to a missing room gives null instead of creating
// one. The pointer leads straight into the room table.
MapCell* MutableCell(MapRoomTable& rooms, int32_t layer, int32_t roomX, int32_t roomY, int32_t cellX, int32_t cellY)
{
    MapRoomTable::Node* column = rooms.Find(roomX);
    if (column == nullptr || !InsideRoom(cellX, cellY) || layer < 0 || layer >= MapRoom::kLayers)
    {
        return nullptr;
    }
    MapRoomColumn::Node* room = column->value.Find(roomY);
    return room != nullptr ? &room->value.Cell(layer, cellX, cellY) : nullptr;
}
} // namespace

// One set of hooks serves every map. It is returned by reference so that the game can fill in the
// entries.
WorldMap::TileHooks& WorldMap::GetTileHooks()
{
    static TileHooks hooks;
    return hooks;
}

void WorldMap::NormalisePosition(int32_t& roomX, int32_t& roomY, int32_t& cellX, int32_t& cellY)
{
    // Floor division keeps this one step for any distance.
    const auto split = [](int32_t& room, int32_t& cell, int32_t size) {
        int32_t rooms = cell / size;
        // Division truncates toward zero, so a negative remainder needs one room less. Cell -1
        // with size 32 gives 0 rooms, corrected to -1, and becomes cell 31 of the room before;
        // cell -32 has no remainder and becomes cell 0.
        if (cell % size < 0)
        {
            --rooms;
        }
        room += rooms;
        cell -= rooms * size;
    };
    split(roomX, cellX, MapRoom::kWidth);
    split(roomY, cellY, MapRoom::kHeight);
}

// Expects a normalised position. It first decides how the room relates to the current region, then
// hands out the real cell or kEmptyCell. The status can override the cell in CellKind, so callers
// need both. Cell is never null.
CellLookup WorldMap::GetCell(int32_t layer, int32_t roomX, int32_t roomY, int32_t cellX, int32_t cellY) const
{
    CellLookup result;
    result.Cell = &kEmptyCell;
    if (HasRoom(roomX, roomY))
    {
        // Only columns count here: an existing room above or below the region, but within its
        // columns, reads as an ordinary room.
        const bool outside = roomX < RegionLeft || roomX >= RegionRight;
        const TileHooks& hooks = GetTileHooks();
        // During an event lock even real rooms beside the region are solid.
        if (outside && hooks.isEventLocked != nullptr && hooks.isEventLocked())
        {
            result.Status = CellStatus::Wall;
        }
        else if (outside)
        {
            result.Status = CellStatus::OutsideRegion;
            // Below the region's top row, a gap in the nearest region column closes off the room
            // beside it. With region columns 2 to 4, room column 5 is checked against column 4: if
            // the map has that column but no room in this row, the result is Wall.
            if (roomY > RegionTop)
            {
                const int32_t clampedX = std::clamp(roomX, RegionLeft, RegionRight - 1);
                if (HasColumn(clampedX) && !HasRoom(clampedX, roomY))
                {
                    result.Status = CellStatus::Wall;
                }
            }
        }
        // A bad layer or cell keeps the status found above and reads as the empty cell.
        if (InsideRoom(cellX, cellY) && layer >= 0 && layer < MapRoom::kLayers)
        {
            result.Cell = &GetRoom(roomX, roomY).Cell(layer, cellX, cellY);
        }
        return result;
    }
    // From here on the room does not exist. Within the region's columns a gap above the region
    // defers to the row below, and any other gap is a Drop.
    if (roomX >= RegionLeft && roomX < RegionRight)
    {
        result.Status = roomY < RegionTop ? CellStatus::AboveRegion : CellStatus::Drop;
        return result;
    }
    // Beside the region, the nearest region room decides through its west or east exit. The row is
    // clamped as well, so a position above or below the region asks the top or bottom row.
    const int32_t side = roomX < RegionLeft ? MapRoom::kWest : MapRoom::kEast;
    const int32_t edgeX = std::clamp(roomX, RegionLeft, RegionRight - 1);
    const int32_t edgeY = std::clamp(roomY, RegionTop, RegionBottom - 1);
    if (HasRoom(edgeX, edgeY))
    {
        const RoomExit& exit = GetRoom(edgeX, edgeY).Exits[side];
        // The exit must lead to another map or to a room this map holds. The result then stays
        // InRoom with the empty cell, so the passage is open.
        if (exit.HasRoom && (exit.HasMap || HasRoom(exit.RoomX, exit.RoomY)))
        {
            return result;
        }
    }
    result.Status = CellStatus::Wall;
    // Above the region a closed side is not a wall if the top row has a room in this column;
    // GetLayerCollision then reads that side from the row below.
    if (roomY < RegionTop && HasRoom(roomX, RegionTop))
    {
        result.Status = CellStatus::AboveRegion;
    }
    return result;
}

// Wall and Drop answer before the cell is looked at. Otherwise the cell's mode is resolved to a
// column and row of its swatch, and the swatch's collision grid gives the kind. Both stay -1 when
// the cell's reference cannot be resolved.
int32_t WorldMap::CellKind(const CellLookup& lookup) const
{
    if (lookup.Status == CellStatus::Wall)
    {
        return kTileVoidSolid;
    }
    if (lookup.Status == CellStatus::Drop)
    {
        return kTileVKill;
    }
    int32_t kind = 0;
    const MapCell& cell = *lookup.Cell;
    if (cell.HasTile() && cell.Swatch >= 0 && static_cast<uint32_t>(cell.Swatch) < Swatches.count)
    {
        const SwatchInfo& swatch = Swatches[static_cast<uint32_t>(cell.Swatch)];
        int32_t column = -1;
        int32_t row = -1;
        switch (static_cast<CellMode>(cell.Mode))
        {
            case CellMode::Static:
                column = cell.Column;
                row = cell.Row;
                break;
            case CellMode::Animated:
                if (cell.Column >= 0 && static_cast<uint32_t>(cell.Column) < swatch.Animations.count)
                {
                    const SwatchAnimation& animation = swatch.Animations[static_cast<uint32_t>(cell.Column)];
                    if (animation.Frames.count > 0 && animation.Period > 0.0f)
                    {
                        // The first frame stands for the whole animation, so collision does not
                        // change while the tile animates.
                        column = animation.Frames[0].Column;
                        row = animation.Frames[0].Row;
                    }
                }
                break;
            case CellMode::Custom:
                if (cell.Column >= 0 && static_cast<uint32_t>(cell.Column) < swatch.Customs.count)
                {
                    const CustomTile tile =
                        ResolveCustomTile(swatch.Customs[static_cast<uint32_t>(cell.Column)], kCustomTileCollision);
                    column = tile.Column;
                    row = tile.Row;
                }
                break;
            default:
                break;
        }
        kind = swatch.GetCollisionKind(column, row);
    }
    // Only air is replaced: solid tiles of a neighbouring room keep their own kind.
    if (kind == 0 && lookup.Status == CellStatus::OutsideRegion)
    {
        return kTileHintWall;
    }
    return kind;
}

int32_t WorldMap::GetLayerCollision(int32_t layer, int32_t roomX, int32_t roomY, int32_t cellX, int32_t cellY) const
{
    NormalisePosition(roomX, roomY, cellX, cellY);
    CellLookup lookup = GetCell(layer, roomX, roomY, cellX, cellY);
    // Retries once with the top row of the room below. For a region starting at room row 3, a
    // missing room in row 2 is read as cell row 0 of row 3, so what stands at the top edge
    // continues upward. The second lookup's status is the one that counts.
    if (lookup.Status == CellStatus::AboveRegion)
    {
        lookup = GetCell(layer, roomX, roomY + 1, cellX, 0);
    }
    return CellKind(lookup);
}

// Layer 0 is read only when layer 1 gives 0. Wall and Drop give non-zero kinds, so the first
// lookup settles them.
int32_t WorldMap::GetTileCollision(int32_t roomX, int32_t roomY, int32_t cellX, int32_t cellY) const
{
    const int32_t front = GetLayerCollision(1, roomX, roomY, cellX, cellY);
    return front != 0 ? front : GetLayerCollision(0, roomX, roomY, cellX, cellY);
}

void WorldMap::DestroyTilesInBox(float centreX, float centreY, float halfX, float halfY)
{
    int32_t roomX = 0;
    int32_t roomY = 0;
    if (!CurrentRoom(roomX, roomY))
    {
        return;
    }
    BlockBounds b = AlignedBounds(centreX, centreY, halfX, halfY);
    // Region edges as cells in the current room's frame. With the region starting one room to the
    // left, left is -32; right and bottom are the first cells past the region.
    const int32_t left = (RegionLeft - roomX) * MapRoom::kWidth;
    const int32_t top = (RegionTop - roomY) * MapRoom::kHeight;
    const int32_t right = (RegionRight - roomX) * MapRoom::kWidth;
    const int32_t bottom = (RegionBottom - roomY) * MapRoom::kHeight;
    // Growing by 2 takes exactly one more block. The bounds are aligned, so a box touching the
    // edge block starts exactly at left, and ends at right - 1 because x1 is inclusive.
    if (b.x0 == left)
    {
        b.x0 -= 2;
    }
    if (b.y0 == top)
    {
        b.y0 -= 2;
    }
    if (b.x1 == right - 1)
    {
        b.x1 += 2;
    }
    if (b.y1 == bottom - 1)
    {
        b.y1 += 2;
    }
    for (int32_t x = b.x0; x <= b.x1; ++x)
    {
        for (int32_t y = b.y0; y <= b.y1; ++y)
        {
            // Soft blocks only; DestroyCell ignores cells of any other kind.
            DestroyCell(y, x, false);
        }
    }
}

void WorldMap::DestroyTilesInRadius(float centreX, float centreY, float radius)
{
    int32_t roomX = 0;
    int32_t roomY = 0;
    if (!CurrentRoom(roomX, roomY))
    {
        return;
    }
    const BlockBounds b = AlignedBounds(centreX, centreY, radius, radius);
    const int32_t left = (RegionLeft - roomX) * MapRoom::kWidth;
    const int32_t top = (RegionTop - roomY) * MapRoom::kHeight;
    const int32_t right = (RegionRight - roomX) * MapRoom::kWidth;
    const int32_t bottom = (RegionBottom - roomY) * MapRoom::kHeight;
    mBlockScratch.RemoveAll();
    for (int32_t bx = b.x0; bx <= b.x1; bx += 2)
    {
        for (int32_t by = b.y0; by <= b.y1; by += 2)
        {
            // A block is 16 pixels wide, so its centre lies 8 pixels from its top-left corner:
            // block cell 4 has its centre at 40. A block the circle merely grazes is left alone.
            const float dx = 8.0f * static_cast<float>(bx) + 8.0f - centreX;
            const float dy = 8.0f * static_cast<float>(by) + 8.0f - centreY;
            if (radius >= std::sqrt(dx * dx + dy * dy))
            {
                mBlockScratch.Add({bx, by});
            }
        }
    }
    // Blocks at the region's edge take the block beyond it; the list grows
    // while it is walked, so index rather than iterate.
    for (uint32_t i = 0; i < mBlockScratch.count; ++i)
    {
        const BlockOrigin block = mBlockScratch[i];
        uint32_t at = i + 1;
        // New entries go right behind the current one and are visited next, so a corner block also
        // spreads diagonally. The walk ends because an added block lies past the edge that added
        // it. A block can be listed twice this way, which DestroyCell's queue check absorbs.
        const auto insert = [&](int32_t x, int32_t y) { mBlockScratch.InsertAt(BlockOrigin{x, y}, at++); };
        if (block.x == left)
        {
            insert(block.x - 2, block.y);
        }
        if (block.y == top)
        {
            insert(block.x, block.y - 2);
        }
        if (block.x == right - 2)
        {
            insert(block.x + 2, block.y);
        }
        if (block.y == bottom - 2)
        {
            insert(block.x, block.y + 2);
        }
    }
    for (const BlockOrigin& block : mBlockScratch)
    {
        DestroyCell(block.y, block.x, true);
        DestroyCell(block.y, block.x + 1, true);
        DestroyCell(block.y + 1, block.x, true);
        DestroyCell(block.y + 1, block.x + 1, true);
    }
}

// Only queues: the tile stays in the map, and keeps colliding, until UpdateTiles runs. The
// position stays in the current room's frame, so a cell may be negative or past the room's size.
void WorldMap::DestroyCell(int32_t cellY, int32_t cellX, bool allowHard)
{
    int32_t roomX = 0;
    int32_t roomY = 0;
    if (!CurrentRoom(roomX, roomY))
    {
        return;
    }
    // Only the layer-1 tile is ever erased, so only its kind decides.
    const int32_t kind = GetLayerCollision(1, roomX, roomY, cellX, cellY);
    if (kind != kTileSoft && !(allowHard && kind == kTileHard))
    {
        return;
    }
    for (const DestroyedCellRecord& queued : DestroyedCells)
    {
        if (queued.RoomX == roomX && queued.RoomY == roomY && queued.CellX == cellX && queued.CellY == cellY)
        {
            return; // already breaking this tick: no second loot roll
        }
    }
    DestroyedCells.Add(DestroyedCellRecord{roomX, roomY, cellX, cellY});
    // One cell in four has both coordinates even, so each block reports once. Cell 4, 6 reports
    // the centre 40, 56.
    if (cellX % 2 == 0 && cellY % 2 == 0)
    {
        const TileHooks& hooks = GetTileHooks();
        if (hooks.blockBroken != nullptr)
        {
            hooks.blockBroken(kind, 8.0f * static_cast<float>(cellX) + 8.0f, 8.0f * static_cast<float>(cellY) + 8.0f);
        }
    }
}

// Queued cells remain in the map and still read as solid tiles or whatever their kind is until
// UpdateTiles steps them, so a box resting on them meets them again on later calls; the search
// below keeps the first record and its start time.
void WorldMap::TriggerCrumblingTiles(float centreX, float centreY, float halfX, float halfY, float now)
{
    int32_t roomX = 0;
    int32_t roomY = 0;
    if (!CurrentRoom(roomX, roomY))
    {
        return;
    }
    const BlockBounds b = AlignedBounds(centreX, centreY, halfX, halfY);
    for (int32_t x = b.x0; x <= b.x1; ++x)
    {
        for (int32_t y = b.y0; y <= b.y1; ++y)
        {
            if (GetLayerCollision(1, roomX, roomY, x, y) != kTileCrumbling)
            {
                continue;
            }
            bool queued = false;
            for (const CrumblingCellRecord& record : CrumblingCells)
            {
                queued = queued || (record.RoomX == roomX && record.RoomY == roomY && record.CellX == x &&
                                    record.CellY == y);
            }
            if (!queued)
            {
                // The 3 is the number of column steps UpdateTiles shows before the tile vanishes.
                CrumblingCells.Add(CrumblingCellRecord{roomX, roomY, x, y, now, 3});
            }
        }
    }
}

void WorldMap::EraseCell(int32_t roomX, int32_t roomY, int32_t cellX, int32_t cellY)
{
    if (MapCell* cell = MutableCell(Rooms, 1, roomX, roomY, cellX, cellY))
    {
        cell->Column = -1;
        cell->Row = -1;
        cell->Mode = static_cast<int32_t>(CellMode::Empty);
        cell->Swatch = 0;
    }
}

// Broken tiles go at once, crumbling ones step through their frames and then vanish, and vanished
// ones return after their wait. The lists run in that order, so a tile that vanishes in this call
// is already in the last list when it is walked.
bool WorldMap::UpdateTiles(float now)
{
    bool changed = false;
    const auto inRegion = [this](int32_t x, int32_t y) {
        return x >= RegionLeft && x < RegionRight && y >= RegionTop && y < RegionBottom;
    };
    if (DestroyedCells.count > 0)
    {
        changed = true;
        HolmakWorld* world = HolmakWorld::Get();
        WorldComponent* component = world != nullptr ? world->GetWorldComponent() : nullptr;
        // Copied on purpose: NormalisePosition changes its arguments, and only the copy should
        // move into the neighbouring room.
        for (DestroyedCellRecord record : DestroyedCells)
        {
            NormalisePosition(record.RoomX, record.RoomY, record.CellX, record.CellY);
            // Breaking at the region's edge can queue cells of rooms the map does not hold; those
            // are dropped.
            if (!HasRoom(record.RoomX, record.RoomY))
            {
                continue;
            }
            EraseCell(record.RoomX, record.RoomY, record.CellX, record.CellY);
            // Without a world component the cell is still erased, just not recorded.
            if (component != nullptr)
            {
                component->RecordDestroyedCell(record.RoomX, record.RoomY, record.CellX, record.CellY);
            }
        }
        DestroyedCells.RemoveAll();
    }
    for (uint32_t i = 0; i < CrumblingCells.count;)
    {
        CrumblingCellRecord& record = CrumblingCells[i];
        // More than an eighth of a second must pass between steps, measured from the previous
        // step.
        if (!(now - record.Time > 0.125f))
        {
            ++i;
            continue;
        }
        changed = true;
        int32_t x = record.RoomX;
        int32_t y = record.RoomY;
        int32_t cx = record.CellX;
        int32_t cy = record.CellY;
        NormalisePosition(x, y, cx, cy);
        MapCell* cell = inRegion(x, y) ? MutableCell(Rooms, 1, x, y, cx, cy) : nullptr;
        // A tile outside the current region, or in a missing room, keeps its record and is tried
        // again on a later call.
        if (cell == nullptr)
        {
            ++i;
            continue;
        }
        if (record.StepsLeft > 0)
        {
            // The crumbling frames sit side by side in the swatch. A tile at column 5 shows 6, 7
            // and 8, one step per interval, and vanishes when the fourth interval ends.
            ++cell->Column;
            --record.StepsLeft;
            record.Time = now;
            ++i;
            continue;
        }
        MapCell saved = *cell;
        // Undoes the three steps, 8 back to 5, so the tile returns whole. The copy must be taken
        // before EraseCell clears the cell.
        saved.Column -= 3;
        CrumbledCells.Add(CrumbledCellRecord{record.RoomX, record.RoomY, record.CellX, record.CellY, now, saved});
        EraseCell(x, y, cx, cy);
        // The index stays put because another record now takes this place; record must not be used
        // after this.
        CrumblingCells.RemoveAt(i);
    }
    for (uint32_t i = 0; i < CrumbledCells.count;)
    {
        CrumbledCellRecord& record = CrumbledCells[i];
        // A vanished tile returns once more than 12 seconds have passed since it was erased.
        if (!(now - record.Time > 12.0f))
        {
            ++i;
            continue;
        }
        changed = true;
        int32_t x = record.RoomX;
        int32_t y = record.RoomY;
        int32_t cx = record.CellX;
        int32_t cy = record.CellY;
        NormalisePosition(x, y, cx, cy);
        MapCell* cell = inRegion(x, y) ? MutableCell(Rooms, 1, x, y, cx, cy) : nullptr;
        if (cell == nullptr)
        {
            ++i;
            continue;
        }
        *cell = record.SavedCell;
        CrumbledCells.RemoveAt(i);
    }
    // A requested rebuild is reported even when no tile changed, and is cleared so that it is
    // reported once.
    if (RebuildRequested)
    {
        RebuildRequested = false;
        return true;
    }
    return changed;
}
