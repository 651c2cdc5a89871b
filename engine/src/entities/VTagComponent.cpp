// VTagComponent: tags and the tag index of the live entities.
#include "entities/VTagComponent.h"

#include "entities/LiveEntityMap.h"
#include "entities/VEntity.h"
#include "foundation/VSet.h"

namespace
{
// Keeps one map from tag to the entities that carry it, beside each component's own Tags list.
// Load adds to both when the owner is already in LiveEntityMap; otherwise only the list grows, and
// IndexEntity enters the tags later. Drop takes entries out for UnindexEntity and the destructor.
// The sets hold raw entity pointers, so an entity must leave the index before it is deleted.
VMap<HashedString, VSet<VEntity*>>& Index()
{
    static VMap<HashedString, VSet<VEntity*>> index;
    return index;
}

void Drop(HashedString tag, VEntity* entity)
{
    if (auto* entry = Index().Find(tag))
    {
        entry->value.Erase(entity);
        if (entry->value.IsEmpty())
        {
            // An emptied set is removed with its tag, so the map holds no tags that nobody
            // carries.
            Index().Erase(tag);
        }
    }
}
} // namespace

VTagComponent::~VTagComponent()
{
    // Covers a component deleted while its entity stays listed, as when the components are rebuilt
    // in place. Afterwards UnindexEntity could no longer reach these tags, and the index would go
    // on reporting the entity.
    if (owner != nullptr && LiveEntityMap::Contains(owner))
    {
        for (HashedString tag : Tags)
        {
            Drop(tag, owner);
        }
    }
}

void VTagComponent::Load(const EZNode& node, VArray<VString>& strings, bool fromSave)
{
    VSerialComponent::Load(node, strings, fromSave);
    static const HashedString tagName = HashedString::FromText("Tag");
    static const HashedString name = HashedString::FromText("Name");
    const bool listed = owner != nullptr && LiveEntityMap::Contains(owner);
    for (EZNode::ChildIterator it(tagName, node); it.IsValid(); it.Next())
    {
        if (!it.Get().HasValue(name))
        {
            continue;
        }
        const HashedString tag = it.Get().GetValue(name).ToHashedId();
        // A tag read twice, within one node or by a later Load, changes neither the list nor the
        // index.
        if (!Tags.Contains(tag))
        {
            Tags.Add(tag);
            if (listed)
            {
                Index()[tag].Insert(owner);
            }
        }
    }
}

HashedString VTagComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("VTag");
    return name;
}

void VTagComponent::FindTagged(VArray<Handle>& out, HashedString tag)
{
    // Emptied before the lookup, so an unknown tag gives an empty list and not the caller's old
    // contents.
    out.RemoveAll();
    const auto* entry = Index().Find(tag);
    if (entry == nullptr)
    {
        return;
    }
    for (auto it = entry->value.Begin(); it.IsValid(); it.Next())
    {
        out.Add(it.node->key->GetHandle());
    }
}

void VTagComponent::IndexEntity(VEntity* entity)
{
    if (VTagComponent* tags = entity != nullptr ? entity->GetComponent<VTagComponent>() : nullptr)
    {
        for (HashedString tag : tags->Tags)
        {
            Index()[tag].Insert(entity);
        }
    }
}

void VTagComponent::UnindexEntity(VEntity* entity)
{
    // The tags are read from the component, so this has to run while the entity still has it.
    if (VTagComponent* tags = entity != nullptr ? entity->GetComponent<VTagComponent>() : nullptr)
    {
        for (HashedString tag : tags->Tags)
        {
            Drop(tag, entity);
        }
    }
}
