// VInventoryComponent ("Inventory"): entities held by another, destroyed
// with it in the order they were added. Saves nothing. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"

class VEntity;

class VInventoryComponent : public VSerialComponent
{
    VOST_RTTI(VInventoryComponent, VSerialComponent)

public:
    ~VInventoryComponent() override;

    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    int32_t Capacity = 4;
    int32_t SelectedIndex = -1;
    // Owned: each goes through DestroyEntity with the component.
    VArray<VEntity*> Items;
};
