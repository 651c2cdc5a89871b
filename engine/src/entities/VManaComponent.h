// VManaComponent ("Mana"): a bounded amount, 0 <= Value <= Max after every
// load. Both come from the definition ("Max", then "Default"); nothing is saved.
#pragma once

#include "entities/VSerialComponent.h"

#include <cstdint>

class VManaComponent : public VSerialComponent
{
    VOST_RTTI(VManaComponent, VSerialComponent)

public:
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    int32_t Value = 3;
    int32_t Max = 3;
};
