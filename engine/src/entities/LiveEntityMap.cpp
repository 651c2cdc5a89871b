// LiveEntityMap and its GUID index.
#include "entities/LiveEntityMap.h"

#include "entities/VTagComponent.h"
#include "foundation/VSet.h"

namespace
{
LiveEntityMap::Map& Entities()
{
    static LiveEntityMap::Map map;
    return map;
}

VMap<uint32_t, VSet<VEntity*>>& ByGuid()
{
    // A set, because entities can share a GUID; those without one sit together under 0xFFFFFFFF.
    static VMap<uint32_t, VSet<VEntity*>> index;
    return index;
}

void Unindex(VEntity* entity, uint32_t guid)
{
    if (auto* entry = ByGuid().Find(guid))
    {
        entry->value.Erase(entity);
        // An emptied set goes with its key, so the index keeps no entry for a GUID nobody has.
        if (entry->value.IsEmpty())
        {
            ByGuid().Erase(guid);
        }
    }
}
} // namespace

void LiveEntityMap::Insert(VEntity* entity, uint32_t guid)
{
    if (entity == nullptr)
    {
        return;
    }
    if (Map::Node* listed = Entities().Find(entity))
    {
        // The old GUID is needed to find the set, so this comes before the overwrite; otherwise
        // the entity would still be found under it.
        Unindex(entity, listed->value);
        listed->value = guid;
    }
    else
    {
        Entities().Set(entity, guid);
        VTagComponent::IndexEntity(entity);
    }
    ByGuid()[guid].Insert(entity);
}

void LiveEntityMap::Erase(VEntity* entity)
{
    Map::Node* listed = Entities().Find(entity);
    if (listed == nullptr)
    {
        return;
    }
    // Comes before the erase below, which removes the node that listed->value is read from.
    Unindex(entity, listed->value);
    Entities().Erase(entity);
    VTagComponent::UnindexEntity(entity);
}

bool LiveEntityMap::Contains(const VEntity* entity)
{
    // The cast only matches the key type; the pointer is compared, not followed.
    return Entities().Contains(const_cast<VEntity*>(entity));
}

VEntity* LiveEntityMap::FindByGuid(uint32_t guid)
{
    const auto* entry = ByGuid().Find(guid);
    if (entry == nullptr)
    {
        return nullptr;
    }
    auto last = entry->value.Last();
    return last.IsValid() ? last.node->key : nullptr;
}

const LiveEntityMap::Map& LiveEntityMap::Get()
{
    return Entities();
}

int32_t LiveEntityMap::GetCount()
{
    return Entities().GetCount();
}
