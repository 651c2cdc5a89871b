// VRespawnComponent: deferred rebuilds of entities in place.
#include "entities/VRespawnComponent.h"

#include "entities/EntitySpawning.h"
#include "entities/LiveEntityMap.h"
#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "entities/VGUIDComponent.h"

namespace
{
// Queues entity handles with definition ids in one list shared by all components and later
// rebuilds the entities from it. RunPendingRespawns takes the whole list and, for each handle that
// still resolves, destroys the components, loads new ones, renews the live-entity entry and
// finishes the spawn. Holding handles instead of pointers is what lets an entity destroyed while
// waiting be noticed.
struct PendingRespawn
{
    Handle entity;
    HashedString definitionId;
};

VArray<PendingRespawn>& Pending()
{
    static VArray<PendingRespawn> pending;
    return pending;
}
} // namespace

HashedString VRespawnComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Respawn");
    return name;
}

void VRespawnComponent::Respawn(VRespawnComponent* component)
{
    if (component == nullptr || component->owner == nullptr || component->definitionId.IsNone())
    {
        return;
    }
    const Handle entity = component->owner->GetHandle();
    for (const PendingRespawn& p : Pending())
    {
        if (p.entity == entity)
        {
            // The first request stands: a later one with another definition id is dropped while
            // the entity waits.
            return;
        }
    }
    Pending().Add(PendingRespawn{entity, component->definitionId});
}

void VRespawnComponent::RunPendingRespawns()
{
    // A rebuild may ask for further respawns (an "OnLoad" block); they wait
    // for the next call.
    const VArray<PendingRespawn> batch = Pending();
    Pending().RemoveAll();
    for (const PendingRespawn& p : batch)
    {
        VEntity* entity = CheckedCast<VEntity>(p.entity.Resolve());
        if (entity == nullptr)
        {
            continue;
        }
        entity->DestroyComponents();
        // The id comes from the queued copy, because the component that held it went with
        // DestroyComponents.
        entity->LoadComponents(p.definitionId);
        if (LiveEntityMap::Contains(entity))
        {
            // The GUID component is new too, so the entry is written again with its GUID, or with
            // 0xFFFFFFFF when the definition gives none.
            const VGUIDComponent* guid = entity->GetComponent<VGUIDComponent>();
            LiveEntityMap::Insert(entity, guid != nullptr ? guid->guid : 0xFFFFFFFFu);
        }
        FinishEntitySpawn(entity, p.definitionId, Handle());
    }
}

uint32_t VRespawnComponent::GetPendingCount()
{
    return Pending().count;
}
