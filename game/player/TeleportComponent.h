// TeleportComponent ("Teleport"): a teleporter's named destinations, each a
// map, a room of it and the entry the player is placed at. The "teleport"
// script word reads them. Definition: "Name" (the entry the other keys
// fill; unnamed when absent), "Map", "Entity", and "MapX" with "MapY"
// (only both together). Nothing is saved. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VMap.h"

#include <cstdint>

struct TeleportEntry
{
    HashedString Map;
    int32_t MapX = 0;
    int32_t MapY = 0;
    HashedString Entity;
};

class TeleportComponent : public VSerialComponent
{
    VOST_RTTI(TeleportComponent, VSerialComponent)

public:
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    // The named entry; one with the defaults is added when missing.
    TeleportEntry& FindOrAddEntry(HashedString name);
    HashedString GetEntryId(HashedString name) { return FindOrAddEntry(name).Map; }
    HashedString GetEntryValue(HashedString name) { return FindOrAddEntry(name).Entity; }

    VMap<HashedString, TeleportEntry> Entries;
};
