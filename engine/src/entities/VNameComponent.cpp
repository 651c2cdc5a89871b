// VNameComponent: the entity's name from its definition.
#include "entities/VNameComponent.h"

// Takes the entity's name from the element as a hashed id; an element without one leaves the name
// that is already there.
void VNameComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString nameKey = HashedString::FromText("Name");
    if (node.HasValue(nameKey))
    {
        Name = node.GetValue(nameKey).ToHashedId();
    }
}

HashedString VNameComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Name");
    return name;
}
