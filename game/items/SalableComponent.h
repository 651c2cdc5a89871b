// SalableComponent ("Salable"): made on an entity spawned from an item
// definition with a "Salable" element. It carries one base value of its
// own, read from and saved to the typed-value block, which nothing else in
// the game reads (prices come from the definition through SalableInfo).
#pragma once

#include "entities/VSerialComponent.h"

class SalableComponent : public VSerialComponent
{
    VOST_RTTI(SalableComponent, VSerialComponent)

public:
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    float BaseValue = 0.0f;
};
