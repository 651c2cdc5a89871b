// SeedComponent ("Seed"): the fixed time seed of the current play, kept on
// the "Session Entity" so a checkpoint carries it. A seed of 0 means "none
// yet": the first spawn takes the calendar time.
#pragma once

#include "entities/VSerialComponent.h"

#include <cstdint>

class SeedComponent : public VSerialComponent
{
    VOST_RTTI(SeedComponent, VSerialComponent)

public:
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    void PostSpawn(Handle spawner, bool restored) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    // The calendar time in seconds, kept in 32 bits.
    static uint32_t CalendarSeconds();

    uint32_t FixedTimeSeed = 0;
};
