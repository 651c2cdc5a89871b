// VBaseGame: the game's entity array and the entity end of the fixed step.
// What is done to an entity goes through the entity services, which the
// entity library answers.
#include "shell/VBaseGame.h"

#include "shell/VEntityServices.h"

void VBaseGame::RemoveDeadEntities()
{
    VEntityServices& services = VEntityServices::Get();
    uint32_t i = 0;
    while (i < mEntities.count)
    {
        VEntity* entity = mEntities[i];
        if (!services.IsDead(entity))
        {
            ++i;
            continue;
        }
        services.ReleaseFollowers(entity);
        // Callbacks may have changed the array: find the slot again.
        for (uint32_t j = 0; j < mEntities.count; ++j)
        {
            if (mEntities[j] == entity)
            {
                mEntities.RemoveAt(j);
                break;
            }
        }
        services.Destroy(entity);
    }
}

void VBaseGame::FinishEntityStep()
{
    RemoveDeadEntities();
    VEntityServices::Get().RunPendingRespawns();
}

void VBaseGame::DestroyAllEntities(bool markOnly)
{
    VEntityServices& services = VEntityServices::Get();
    if (markOnly)
    {
        for (VEntity* entity : mEntities)
        {
            services.Kill(entity);
        }
        return;
    }
    // Destroying may not append to the array, but take it over first all the same.
    VArray<VEntity*> entities = mEntities;
    mEntities.RemoveAll();
    for (VEntity* entity : entities)
    {
        services.Destroy(entity);
    }
}

namespace
{
// Only a live entity: one destroyed elsewhere may still stand in the map.
VEntity* AsEntity(VRTTIBase* object)
{
    return VEntityServices::Get().AsLiveEntity(object);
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
        VEntityServices::Get().Destroy(entity);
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
        VEntityServices::Get().Kill(AsEntity(it.node->value));
    }
}

void VBaseGame::SetNamedEntitiesVisible(bool visible)
{
    for (auto it = mNamedObjects.Begin(); it.IsValid(); it.Next())
    {
        VEntityServices::Get().SetVisible(AsEntity(it.node->value), visible);
    }
}
