// VCollectComponent ("Collect"): marks an entity as collectable, as a
// collector, or both ("Role" of each element; the marks only add up).
// Saves nothing. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"

class VCollectComponent : public VSerialComponent
{
    VOST_RTTI(VCollectComponent, VSerialComponent)

public:
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    bool bCollectable = false;
    bool bCollector = false;
};
