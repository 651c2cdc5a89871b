// VCollectComponent: the two roles.
#include "entities/VCollectComponent.h"

// Turns the node's role text, compared without regard to case, into two flags; a missing or
// unknown role leaves both as they were, and loading a second element can add the other mark.
void VCollectComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString roleKey = HashedString::FromText("Role");
    if (!node.HasValue(roleKey))
    {
        return;
    }
    const VString& role = node.GetValue(roleKey);
    if (role.EqualsNoCase("collectable"))
    {
        bCollectable = true;
    }
    if (role.EqualsNoCase("collector"))
    {
        bCollector = true;
    }
}

HashedString VCollectComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Collect");
    return name;
}
