// VGUIDComponent ("GUID"): the entity's persistent identity.
//
// The GUID keys the entity's record in the save data and survives across
// rooms and saves; 0xFFFFFFFF means none. GUIDs with both top bits set are
// handed out at run time ("assign"); all others are fixed in the documents.
// It is no serial component: it is never saved or restored, its GUID comes
// from the definition or from the spawner.
#pragma once

#include "entities/VDefinedComponent.h"

#include <cstdint>

class VGUIDComponent : public VDefinedComponent
{
    VOST_RTTI(VGUIDComponent, VDefinedComponent)

public:
    // "assign" takes the save manager's next free key unless a GUID is set
    // already (by the spawner); a hexadecimal GUID overrides any GUID set
    // before, giving a run-time one back to the save manager.
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;

    uint32_t guid = 0xFFFFFFFFu;
};
