// WorldMap: the game's one map of rooms, read from the campaign's map file,
// with its regions, swatches and the state of the room being played.
//
// Rooms are keyed by signed room x, then room y. Lookups that only read
// (HasRoom, GetColumn, GetRoom) never add; writers use the find-or-add of
// the room table, which makes an all-zero room.
#pragma once

#include "foundation/VArray.h"
#include "foundation/VMap.h"
#include "foundation/VString.h"
#include "game/world/CrumbledCellRecord.h"
#include "game/world/CrumblingCellRecord.h"
#include "game/world/DestroyedCellRecord.h"
#include "worldfiles/MapRegion.h"
#include "worldfiles/MapRoom.h"
#include "worldfiles/SwatchInfo.h"

#include <cstdint>

class WorldComponent;

// What a cell lookup found beside the real cell.
enum class CellStatus : int32_t
{
    InRoom = 0,        // a real cell, or an open passage beside the region
    Wall = 1,          // reads as kind 132
    Drop = 2,          // reads as kind 12
    OutsideRegion = 3, // a real cell of a room beside the region; air reads as 131
    AboveRegion = 4,   // no room above the region: read the row below
};

struct CellLookup
{
    const MapCell* Cell = nullptr;
    CellStatus Status = CellStatus::InRoom;
};

class WorldMap
{
public:
    static constexpr uint32_t kTileListMinCapacity = 64;

    WorldMap();
    ~WorldMap();
    WorldMap(const WorldMap&) = delete;
    WorldMap& operator=(const WorldMap&) = delete;

    // Removes every room and empties the three tile lists.
    void Clear();

    // Replaces rooms, regions and the remap table with the map file's (after
    // Clear). A null or empty path leaves them empty; so does a file that
    // cannot be opened or is damaged, with a log line saying why. A version
    // other than 4.4 or a room size other than 32 x 26 is shown in a box
    // (the answer is ignored) and the file is read by its own version.
    void ReadMapFile(const char* path);

    // Releases every swatch's collision grid and empties Swatches; empties
    // the tile lists. The world entity's component when there is one.
    WorldComponent* ResetDynamicState();

    bool HasRoom(int32_t x, int32_t y) const;
    bool HasColumn(int32_t x) const;
    // The column's rooms, or one shared empty column.
    const MapRoomColumn& GetColumn(int32_t x) const;
    // The room, or one shared empty room (all cells 0, default exits).
    const MapRoom& GetRoom(int32_t column, int32_t y) const;
    void AddRegion(const MapRegion& region);

    // --- tiles (WorldMapTiles.cpp) ---
    // All cell positions are in the frame of the room given, or of the
    // current room (the world component's) for the operations without one.
    // A layer outside 0..2 or a cell outside 0..31 x 0..25 reads as the
    // shared empty cell.
    CellLookup GetCell(int32_t layer, int32_t roomX, int32_t roomY, int32_t cellX, int32_t cellY) const;
    // The collision kind of a looked-up cell; a swatch, animation, frame,
    // custom entry or mode that does not exist gives 0, exactly the cells the
    // layer meshes do not draw.
    int32_t CellKind(const CellLookup& lookup) const;
    // Layer 1's kind, or layer 0's where layer 1 is air; any cell position.
    int32_t GetTileCollision(int32_t roomX, int32_t roomY, int32_t cellX, int32_t cellY) const;
    // The kind of one layer alone, with the same region rules.
    int32_t GetLayerCollision(int32_t layer, int32_t roomX, int32_t roomY, int32_t cellX, int32_t cellY) const;
    // Moves a position into the room that holds it.
    static void NormalisePosition(int32_t& roomX, int32_t& roomY, int32_t& cellX, int32_t& cellY);

    // Breaks the soft 2 x 2 blocks a box (world pixels) touches; a box at
    // the region's edge also takes the block beyond it.
    void DestroyTilesInBox(float centreX, float centreY, float halfX, float halfY);
    // Breaks the soft and hard blocks whose centre lies within the radius.
    void DestroyTilesInRadius(float centreX, float centreY, float radius);
    // Queues one cell of the current room when its layer-1 tile breaks
    // (soft; hard too when allowed). The block's top-left cell drops loot.
    void DestroyCell(int32_t cellY, int32_t cellX, bool allowHard);
    // Queues the crumbling tiles under the box, each once.
    void TriggerCrumblingTiles(float centreX, float centreY, float halfX, float halfY, float now);
    // Empties a layer-1 cell of a room the map holds; the subpalette stays.
    void EraseCell(int32_t roomX, int32_t roomY, int32_t cellX, int32_t cellY);
    // Runs the three tile lists one fixed tick; true when layer 1 must be
    // rebuilt (RebuildRequested is cleared).
    bool UpdateTiles(float now);

    // What the map asks of the game for its tiles. Null entries: no event
    // lock, no loot and no sparkle.
    struct TileHooks
    {
        // The world entity's event lock is on.
        bool (*isEventLocked)() = nullptr;
        // A block broke: kind 10 or 11, its centre in the current room's frame.
        void (*blockBroken)(int32_t kind, float x, float y) = nullptr;
    };
    static TileHooks& GetTileHooks();

    MapRoomTable Rooms;
    VArray<MapRegion> Regions;
    // Top, bottom, left, right: pixel edges of the previous and current
    // region from the current room's top-left corner.
    float PreviousBounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float Bounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Room coordinates of the current region; right and bottom exclusive.
    int32_t RegionLeft = 0;
    int32_t RegionTop = 0;
    int32_t RegionRight = 0;
    int32_t RegionBottom = 0;
    VMap<int32_t, int32_t> SubpaletteRemap;
    uint8_t BackColor[4] = {0, 0, 0, 255};
    VString DefaultMusic;
    VString DefaultSprite;
    bool DefaultUnderwater = false;
    bool DefaultToxic = false;
    VArray<SwatchInfo> Swatches;
    VString NameHeader;
    VString Name;
    VString DescHeader;
    VString Desc;
    VString SepBar;
    VArray<DestroyedCellRecord> DestroyedCells;
    VArray<CrumblingCellRecord> CrumblingCells;
    VArray<CrumbledCellRecord> CrumbledCells;
    bool RebuildRequested = false;

private:
    struct BlockOrigin
    {
        int32_t x;
        int32_t y;
    };
    // The radius breaker's list, kept between calls.
    VArray<BlockOrigin> mBlockScratch;
};
