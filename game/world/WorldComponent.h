// WorldComponent ("World"): where the game is (campaign, map, room,
// checkpoint) and where it goes next, on the game's one world entity.
//
// GoToNextLocation is the single road by which the game changes campaign,
// map or room: callers write NextLoc and call it; it loads what changed
// through the game's world (HolmakWorld). The component also remembers the
// cells the player destroyed on each map, re-applies them when that map is
// loaded again, and carries NextLoc and those cells through saved state.
//
// Saved state is outside input: a campaign name that is not a plain name of
// a listed campaign document, and a destroyed-cell entry with a damaged name
// or a cell outside the room, are refused with a log line.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/Handle.h"
#include "foundation/HashedString.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>

struct WorldLocation
{
    HashedString Campaign;
    HashedString Map;
    int32_t RoomX = 0;
    int32_t RoomY = 0;
    Handle Checkpoint;
};

struct RoomLoadFlags
{
    // Only early-build instances spawn now; the caller's sequence spawns the rest.
    bool Staggered = false;
    // Load the room again even when it did not change.
    bool Reload = false;
};

class WorldComponent : public VSerialComponent
{
    VOST_RTTI(WorldComponent, VSerialComponent)

public:
    // Cells of a room are 32 x 26.
    static constexpr int32_t kRoomCellsX = 32;
    static constexpr int32_t kRoomCellsY = 26;
    // Room x, room y, cell x, cell y: ordered so re-application runs ascending.
    using CellKey = std::array<int32_t, 4>;
    using DestroyedCells = std::map<HashedString, std::set<CellKey>>;

    // Makes NextLoc the current location, loading what changed; true when a
    // room was loaded.
    bool GoToNextLocation(RoomLoadFlags flags);
    // Both locations back to none and the destroyed cells forgotten.
    void ClearLocations();
    HashedString GetMapId() const { return CurrentLoc.Map; }

    // Records a destroyed cell of the current map (out-of-room cells are ignored).
    void RecordDestroyedCell(int32_t roomX, int32_t roomY, int32_t cellX, int32_t cellY);
    // Erases every recorded cell of the current map in the loaded map.
    void ReapplyDestroyedCells();
    const DestroyedCells& GetDestroyedCells() const { return DestRec; }

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    void PostSpawn(Handle spawner, bool restored) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    WorldLocation CurrentLoc;
    WorldLocation NextLoc;

private:
    void LoadDestroyedCells(const EZNode& destRec);

    DestroyedCells DestRec;
};

// The text of an id; empty for the none id.
VString TextOfId(HashedString id);
