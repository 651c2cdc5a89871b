// SalableComponent: its base value travels through load and save.
#include "game/items/SalableComponent.h"

#include "entities/EZNodeAccessors.h"

void SalableComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    EZNodeReadFloat(node, HashedString::FromText("BaseValue"), BaseValue);
}

HashedString SalableComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Salable");
    return name;
}

// Writes under the key that Load reads, so the two must change together or a saved value is not
// found again. Unlike Load, it does not call the base class.
void SalableComponent::Save(EZNode& node, VArray<VString>&)
{
    EZNodeWriteFloat(node, HashedString::FromText("BaseValue"), BaseValue);
}
