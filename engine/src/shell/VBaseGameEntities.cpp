// VBaseGame: the game's entity array and the entity end of the fixed step.
#include "shell/VBaseGame.h"

#include "entities/EntitySpawning.h"
#include "entities/LiveEntityMap.h"
#include "entities/VDeleteComponent.h"
#include "entities/VEntity.h"
#include "entities/VRenderableComponent.h"
#include "entities/VRespawnComponent.h"

void VBaseGame::RemoveDeadEntities()
{
    uint32_t i = 0;
    while (i < mEntities.count)
    {
        VEntity* entity = mEntities[i];
        VDeleteComponent* del = entity != nullptr ? entity->GetComponent<VDeleteComponent>() : nullptr;
        if (del == nullptr || !del->Dead)
        {
            ++i;
            continue;
        }
        del->ReleaseFollowers();
        // Callbacks may have changed the array: find the slot again.
        for (uint32_t j = 0; j < mEntities.count; ++j)
        {
            if (mEntities[j] == entity)
            {
                mEntities.RemoveAt(j);
                break;
            }
        }
        DestroyEntity(entity);
    }
}

void VBaseGame::FinishEntityStep()
{
    RemoveDeadEntities();
    VRespawnComponent::RunPendingRespawns();
}

void VBaseGame::DestroyAllEntities(bool markOnly)
{
    if (markOnly)
    {
        for (VEntity* entity : mEntities)
        {
            if (VDeleteComponent* del =
                    entity != nullptr ? entity->GetComponent<VDeleteComponent>() : nullptr)
            {
                del->Kill(false);
            }
        }
        return;
    }
    // Destroying may not append to the array, but take it over first all the same.
    VArray<VEntity*> entities = mEntities;
    mEntities.RemoveAll();
    for (VEntity* entity : entities)
    {
        DestroyEntity(entity);
    }
}

namespace
{
// Only a live entity: one destroyed elsewhere may still stand in the map.
VEntity* AsEntity(VRTTIBase* object)
{
    for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
    {
        if (object != nullptr && static_cast<VRTTIBase*>(it.node->key) == object)
        {
            return it.node->key;
        }
    }
    return nullptr;
}
} // namespace

void VBaseGame::ReleaseNamedEntities()
{
    VArray<HashedString> names;
    for (auto it = mNamedObjects.Begin(); it.IsValid(); it.Next())
    {
        if (AsEntity(it.node->value) != nullptr)
        {
            names.Add(it.node->key);
        }
    }
    // Each entry goes before its entity: a destructor may look the map up.
    for (HashedString name : names)
    {
        const auto* found = mNamedObjects.Find(name);
        VEntity* entity = found != nullptr ? AsEntity(found->value) : nullptr;
        mNamedObjects.Erase(name);
        DestroyEntity(entity);
    }
}

void VBaseGame::DestroyNamedEntities(bool markOnly)
{
    if (!markOnly)
    {
        ReleaseNamedEntities();
        return;
    }
    for (auto it = mNamedObjects.Begin(); it.IsValid(); it.Next())
    {
        VEntity* entity = AsEntity(it.node->value);
        if (VDeleteComponent* del = entity != nullptr ? entity->GetComponent<VDeleteComponent>() : nullptr)
        {
            del->Kill(false);
        }
    }
}

void VBaseGame::SetNamedEntitiesVisible(bool visible)
{
    for (auto it = mNamedObjects.Begin(); it.IsValid(); it.Next())
    {
        VEntity* entity = AsEntity(it.node->value);
        if (VRenderableComponent* renderables =
                entity != nullptr ? entity->GetComponent<VRenderableComponent>() : nullptr)
        {
            renderables->SetVisible(visible);
        }
    }
}
