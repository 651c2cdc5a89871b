// VSerialComponent: a component that takes part in spawning and saved state.
//
// Every engine and game component derives from it (the GUID component is the
// one exception). A concrete class names its data name (the record child its
// state is saved under) and its Save; Save writes what Load with fromSave =
// true reads back. See EntityState.h for when the engine calls each.
#pragma once

#include "entities/VDefinedComponent.h"

class SaveRecord;

class VSerialComponent : public VDefinedComponent
{
    VOST_RTTI(VSerialComponent, VDefinedComponent)

public:
    // Once per FinishEntitySpawn, in the sorted order of the entity's components.
    virtual void PostSpawn(Handle spawner, bool restored) {}
    // True when the entity's GUID component holds the GUID.
    virtual bool MatchesGuid(uint32_t guid) const;
    // Whether the component still saves for a permanently dead entity.
    virtual bool SavesWhenDead() const { return false; }
    virtual HashedString GetDataName() const = 0;
    virtual void Save(EZNode& node, VArray<VString>& strings) = 0;

    // Writes the component's child of the record: the child is emptied (its
    // values as well as its children, so nothing of an older save survives
    // that this one does not write), Save fills it, and a child left empty is
    // removed from the record.
    void SaveTo(SaveRecord& record);
};
