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
};
