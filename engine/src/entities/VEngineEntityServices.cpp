// The entity library's answers to the base game.
#include "entities/VEngineEntityServices.h"

#include "entities/EntitySpawning.h"
#include "entities/LiveEntityMap.h"
#include "entities/ObjectCast.h"
#include "entities/VAchievementsComponent.h"
#include "entities/VDeleteComponent.h"
#include "entities/VDepthBackdrop.h"
#include "entities/VEntity.h"
#include "entities/VRenderableComponent.h"
#include "entities/VRespawnComponent.h"

namespace
{
// Carries out the base game's requests on entities by finding the component concerned and calling
// it. For the delete and renderable components, a null entity or one without the component means
// nothing happens, and IsDead answers false. Kill only marks an entity; ReleaseFollowers has to
// run before Destroy, while the entity's links can still be read. Install registers the one static
// object that answers all this.
VDeleteComponent* DeleteOf(VEntity* entity)
{
    return entity != nullptr ? entity->GetComponent<VDeleteComponent>() : nullptr;
}
} // namespace

bool VEngineEntityServices::IsDead(VEntity* entity)
{
    const VDeleteComponent* del = DeleteOf(entity);
    return del != nullptr && del->Dead;
}

void VEngineEntityServices::ReleaseFollowers(VEntity* entity)
{
    if (VDeleteComponent* del = DeleteOf(entity))
    {
        del->ReleaseFollowers();
    }
}

void VEngineEntityServices::Kill(VEntity* entity)
{
    if (VDeleteComponent* del = DeleteOf(entity))
    {
        // A plain death, not written to the record. It also turns an earlier permanent death into
        // a plain one.
        del->Kill(false);
    }
}

void VEngineEntityServices::Destroy(VEntity* entity)
{
    DestroyEntity(entity);
}

VEntity* VEngineEntityServices::AsLiveEntity(VRTTIBase* object)
{
    // Compared as objects: one destroyed elsewhere may still stand in a map.
    for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
    {
        // The pointer passed in is compared but never followed, so a dangling one is allowed. The
        // key is cast first so that both sides are addresses of the same base.
        if (object != nullptr && static_cast<VRTTIBase*>(it.node->key) == object)
        {
            return it.node->key;
        }
    }
    return nullptr;
}

VRTTIBase* VEngineEntityServices::AsObject(VEntity* entity)
{
    // The conversion needs the full VEntity type, which a caller with only a forward declaration
    // lacks.
    return entity;
}

void VEngineEntityServices::SetVisible(VEntity* entity, bool visible)
{
    if (VRenderableComponent* renderables =
            entity != nullptr ? entity->GetComponent<VRenderableComponent>() : nullptr)
    {
        renderables->SetVisible(visible);
    }
}

void VEngineEntityServices::RunPendingRespawns()
{
    VRespawnComponent::RunPendingRespawns();
}

VEntity* VEngineEntityServices::SpawnDepthBackdrop()
{
    return SpawnEntity<VDepthBackdrop>(HashedString::None());
}

void VEngineEntityServices::ResetAchievements(Handle achievements)
{
    // A handle that does not lead to an achievements component is ignored.
    if (VAchievementsComponent* component = ObjectCast<VAchievementsComponent>(achievements))
    {
        component->Reset();
    }
}

void VEngineEntityServices::UnlockAchievement(Handle achievements, HashedString id)
{
    if (VAchievementsComponent* component = ObjectCast<VAchievementsComponent>(achievements))
    {
        component->Unlock(id);
    }
}

bool VEngineEntityServices::Install()
{
    // One object for the whole run, made on the first call. VEntity.cpp calls this from a static
    // initialiser, which is why it returns a value.
    static VEngineEntityServices services;
    VEntityServices::Set(&services);
    return true;
}
