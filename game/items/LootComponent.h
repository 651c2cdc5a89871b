// LootComponent ("Loot"): turns a trigger into dropped entities. Each loot
// opportunity, keyed by a trigger name, holds a weighted table of entity
// definitions and a number of rolls; a roll picks one entry by weight from
// the owner's random stream, spawns it at the drop position, scatters it
// within the radius and launches it. Rolled by a destroyed tile (the world
// loot entity, trigger "Soft" or "Hard") and by the word "droploot" (no
// position, every opportunity). Its state is its definition; saves nothing.
//
// The draw is made in double precision, so it always lies below the table's
// total and a table with weight picks an entry on every roll; a "WeightCap"
// over weights that add up to 0 leaves them unscaled.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VMap.h"
#include "foundation/VString.h"
#include "foundation/VVec2.h"

#include <cstdint>

class LootComponent : public VSerialComponent
{
    VOST_RTTI(LootComponent, VSerialComponent)

public:
    struct Entry
    {
        VString drop;        // definition name without ".vdd"
        float weight = 0.0f; // after the cap and the scalar
    };
    struct Opportunity
    {
        VArray<Entry> entries;
        int32_t rolls = 1;
    };

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    // Rolls every opportunity of the trigger (all without one) and spawns
    // the picks at the position (found from the owner without one).
    void Roll(const VVec2* position, const HashedString* trigger);
    void SpawnDrop(const Entry& entry, const VVec2& position);

    // The entry a draw picks: u is the stream's next 32-bit output, and
    // without a stream the first entry of positive weight is taken. -1 when
    // nothing is picked (no entries, no weight).
    static int32_t PickEntry(const VArray<Entry>& entries, bool drawn, uint32_t u);

    // Trigger id -> opportunity, visited in ascending id order.
    VMap<uint32_t, Opportunity> Opportunities;
    HashedString RNGStream;
    HashedString AttachPoint;
    float Radius = 0.0f;
    float VelX = 0.0f;
    float VelY = -200.0f;
    float VelXRange = 0.0f;
    float VelYRange = 0.0f;
};
