// VLocProxyComponent: key-to-section mappings from the definition.
#include "entities/VLocProxyComponent.h"

// Collects key-to-section pairs, one from each complete element loaded, and answers lookups from
// them. Successive loads add to Sections, since nothing here empties it.
void VLocProxyComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString key = HashedString::FromText("Key");
    static const HashedString text = HashedString::FromText("Text");
    static const HashedString section = HashedString::FromText("Section");
    if (node.IsNull() || !node.HasValue(key) || !node.HasValue(text) || !node.HasValue(section))
    {
        return;
    }
    // Both texts are stored as hashed ids, so GetSection has to be asked with the id of the same
    // key text.
    Sections.Set(node.GetValue(key).ToHashedId(), node.GetValue(section).ToHashedId());
}

HashedString VLocProxyComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("LocProxy");
    return name;
}

HashedString VLocProxyComponent::GetSection(HashedString key) const
{
    const auto* entry = Sections.Find(key);
    return entry != nullptr ? entry->value : HashedString(0u);
}
