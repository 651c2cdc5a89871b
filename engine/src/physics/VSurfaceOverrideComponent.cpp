// VSurfaceOverrideComponent: the surface table of one entity.
#include "physics/VSurfaceOverrideComponent.h"

// Fills the entity's surface table from its node and applies it to single contacts. MapSurface
// rewrites the caller's id in place, first from the table and then through the callbacks, which
// therefore see the mapped id.
void VSurfaceOverrideComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString overrideName = HashedString::FromText("Override");
    static const HashedString in = HashedString::FromText("In");
    static const HashedString out = HashedString::FromText("Out");
    // The table is not cleared first, so a second Load adds to the entries already there.
    for (EZNode::ChildIterator it(overrideName, node); it.IsValid(); it.Next())
    {
        const EZNode& entry = it.Get();
        if (entry.HasValue(in) && entry.HasValue(out))
        {
            Overrides.Set(entry.GetValue(in).ToHashedId(), entry.GetValue(out).ToHashedId());
        }
    }
}

HashedString VSurfaceOverrideComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("VSurfaceOverride");
    return name;
}

void VSurfaceOverrideComponent::MapSurface(VSurfaceOverrideComponent* component, HashedString& surface)
{
    if (component == nullptr)
    {
        return;
    }
    // With A to B and B to C in the table, A becomes B and stops there.
    if (const auto* entry = component->Overrides.Find(surface))
    {
        surface = entry->value;
    }
    if (component->SurfaceCallbacks.callbacks.count != 0)
    {
        component->SurfaceCallbacks.Invoke(&surface, nullptr, nullptr, nullptr, nullptr);
    }
}
