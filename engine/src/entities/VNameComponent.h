// VNameComponent ("Name"): one name by which the game finds entry points
// and named objects. It comes from the definition only and is never saved.
#pragma once

#include "entities/VSerialComponent.h"

class VNameComponent : public VSerialComponent
{
    VOST_RTTI(VNameComponent, VSerialComponent)

public:
    // The plain value "Name", when present.
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    HashedString Name;
};
