// RolloverComponent ("Rollover"): the entity's saved state survives a death
// restart. The restart carries over every saved record that holds a
// "Rollover" node, minus the saved states of the components this one lists
// as exceptions (their data names), which go back to the checkpoint's.
// Saved also while its entity is dead.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/HashedString.h"
#include "foundation/VArray.h"

class RolloverComponent : public VSerialComponent
{
    VOST_RTTI(RolloverComponent, VSerialComponent)

public:
    // Appends the id of each "Exception" child's "Text" (any case gives one
    // id) unless listed already; children without "Text" are skipped.
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    bool SavesWhenDead() const override { return true; }
    // "Rollover" = "True" and one "Exception" child per listed id.
    void Save(EZNode& node, VArray<VString>& strings) override;

    VArray<HashedString> Exceptions;
};
