// DynEntRecComponent ("DynEntRec"): the entities that appeared during play
// (drops, spawned objects) of every room, so a room loaded again spawns them
// again under their old GUIDs and their saved state comes back.
//
// Records are kept per campaign, map and room in insertion order. A record
// made while its entity was saved alive is written once and dropped; one
// made when its entity was destroyed stays until the room is restored. Lives
// on the world entity next to its WorldComponent. Main thread only.
//
// Saved records are outside input: an entry whose GUID is not eight hex
// digits of a dynamic entity, or whose definition is no plain file name
// (folders, drives and ".." are refused), is dropped with a log line.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VMap.h"
#include "game/application/HolmakGame.h"

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

struct DynEntRecord
{
    HashedString DefFile;
    uint32_t Guid = 0;
    uint8_t DropAfterSave = 0;
};

// The game's record of which room an instance or dynamic entity belongs to.
using RoomCoords = HolmakGame::RoomOf;

class DynEntRecComponent : public VSerialComponent
{
    VOST_RTTI(DynEntRecComponent, VSerialComponent)

public:
    // GUIDs of entities spawned during play start here (unsigned).
    static constexpr uint32_t kFirstDynamicGuid = 0x80010000u;

    using RoomKey = std::tuple<HashedString, HashedString, int32_t, int32_t>;

    // Appends unless the room already holds a record of the GUID.
    void AddRecord(HashedString campaign, HashedString map, int32_t x, int32_t y, const DynEntRecord& record);
    // Moves the room's records to the output and notes each GUID's room.
    void RestoreRoom(HashedString campaign, HashedString map, int32_t x, int32_t y,
                     VMap<uint32_t, RoomCoords>& rooms, VArray<DynEntRecord>& out);
    void ClearRecords() { Records.clear(); }
    // The room's records (empty when none).
    std::vector<DynEntRecord> GetRoom(HashedString campaign, HashedString map, int32_t x, int32_t y) const;

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

private:
    std::map<RoomKey, std::vector<DynEntRecord>> Records;
};
