// Spawning, finishing and destroying entities.
#include "entities/EntitySpawning.h"

#include "entities/VDepthBackdrop.h"
#include "entities/VDialogBackdrop.h"

#include "entities/EntityHookLists.h"
#include "entities/EntityState.h"
#include "entities/LiveEntityMap.h"
#include "entities/VDeleteComponent.h"
#include "entities/VEntity.h"
#include "entities/VGUIDComponent.h"
#include "entities/VRespawnComponent.h"
#include "entities/VScriptComponent.h"
#include "foundation/VHandleRegistry.h"
#include "foundation/VSaveMgr.h"
#include "shell/VBaseGame.h"

#include <new>

namespace
{
// Only the stored game is asked: tests and tools may run without one, and
// asking VBaseGame::GetInstance would make one.
VBaseGame* Game()
{
    // The cast gives null both when no application is stored and when the stored one is no
    // VBaseGame; callers skip the game's notifications then.
    return dynamic_cast<VBaseGame*>(VCoreApp::GetStored());
}

uint32_t GuidOf(VEntity* entity)
{
    const VGUIDComponent* guid = entity->GetComponent<VGUIDComponent>();
    return guid != nullptr ? guid->guid : kNoEntityGuid;
}
} // namespace

// Compares exact type ids, so a derived class needs its own entry here or in another factory. A
// failed allocation also gives null, which ObjectFactoryList::Create treats like an unknown class.
VRTTIBase* CreateObjectByTypeId(uint32_t classTypeId)
{
    if (classTypeId == VEntity::StaticTypeId())
    {
        return new (std::nothrow) VEntity();
    }
    if (classTypeId == VDepthBackdrop::StaticTypeId())
    {
        return new (std::nothrow) VDepthBackdrop();
    }
    if (classTypeId == VPopupBackdrop::StaticTypeId())
    {
        return new (std::nothrow) VPopupBackdrop();
    }
    if (classTypeId == VDialogBackdrop::StaticTypeId())
    {
        return new (std::nothrow) VDialogBackdrop();
    }
    return nullptr;
}

// The order of steps matters: the handle is bound to the GUID first, then the components load,
// then the entity is listed, and only then is its saved state restored and its script told.
VEntity* CreateEntityFromDefinition(HashedString definitionId, HashedString classId, Handle spawner,
                                    uint32_t guid)
{
    // Asked before anything is created, so a refusal leaves nothing to undo.
    if (!CanSpawnEntity(definitionId, guid))
    {
        return nullptr;
    }
    // A class name's hashed id serves directly as the type id that the factories compare.
    const uint32_t classTypeId = classId.IsNone() ? VEntity::StaticTypeId() : classId.GetId();
    VRTTIBase* object = ObjectFactoryList::Create(classTypeId);
    if (object == nullptr)
    {
        return nullptr;
    }
    // The class name comes from data: a factory may answer it with an object
    // that is no entity.
    if (!object->IsA(VEntity::StaticTypeId()))
    {
        delete object;
        return nullptr;
    }
    auto* entity = static_cast<VEntity*>(object);
    // The document's GUID if it has one, else the caller's.
    const uint32_t fixedGuid = ReadDefinitionGuid(guid, definitionId);
    if (fixedGuid != kNoEntityGuid)
    {
        // Done before the components load, so that a handle taken during loading already has the
        // serial that belongs to this GUID.
        VHandleRegistry::GetInstance()->RebindGuid(entity, fixedGuid);
    }
    entity->SetDefinitionId(definitionId);
    entity->SetTemplateId(GetDefinitionTemplate(definitionId));
    if (guid != kNoEntityGuid)
    {
        entity->GetOrAddComponent<VGUIDComponent>()->guid = guid;
    }
    entity->LoadComponents(definitionId);
    // The GUID is read back from the component because loading may have added or changed it.
    // Listing comes before the finishing steps, so code they run can find the entity by GUID.
    LiveEntityMap::Insert(entity, GuidOf(entity));
    FinishEntitySpawn(entity, definitionId, spawner);
    return entity;
}

VEntity* SpawnEntityOfType(HashedString definitionId, uint32_t typeId, Handle spawner, uint32_t guid)
{
    HashedString classId(typeId);
    const EZNode& document = GetEntityDefinition(definitionId);
    if (!document.IsNull())
    {
        static const HashedString className = HashedString::FromText("Class");
        static const HashedString nameKey = HashedString::FromText("Name");
        // Starts from the caller's type and lets each named "Class" child replace it, so the last
        // one wins.
        for (EZNode::ChildIterator it(className, document); it.IsValid(); it.Next())
        {
            if (it.Get().HasValue(nameKey))
            {
                classId = it.Get().GetValue(nameKey).ToHashedId();
            }
        }
    }
    VEntity* entity = CreateEntityFromDefinition(definitionId, classId, spawner, guid);
    // The class came from data and may be unrelated to the type asked for. SpawnEntity casts the
    // result without a check of its own and depends on this one.
    if (entity != nullptr && !entity->IsA(typeId))
    {
        // A plain delete would not do: the entity is already listed and finished, so it has to be
        // unlisted and saved like any other.
        DestroyEntity(entity);
        return nullptr;
    }
    return entity;
}

void FinishEntitySpawn(VEntity* entity, HashedString definitionId, Handle spawner)
{
    if (entity == nullptr)
    {
        return;
    }
    bool restored = false;
    VArray<VSerialComponent*> serials;
    const VGUIDComponent* guid = entity->GetComponent<VGUIDComponent>();
    VSaveMgr* saves = VSaveMgr::GetInstance();
    if (guid != nullptr && saves != nullptr && saves->HasRecord(guid->guid))
    {
        // A copy: a component's Load may save other entities into the set.
        SaveRecord record = saves->GetRecord(guid->guid);
        // Passed on to the script event and to PostSpawn, so they can tell a returning entity from
        // a first spawn.
        restored = true;
        CollectSerialComponents(entity, serials);
        for (VSerialComponent* component : serials)
        {
            // Each component looks up its own part of the record by its data name, while the texts
            // are shared by all of them.
            component->Load(record.node.FindChild(0, component->GetDataName()), record.texts, true);
        }
    }
    if (VBaseGame* game = Game())
    {
        // Runs for new entities as well as restored ones, after the saved values are in place.
        game->OnEntityStateSynced(entity);
    }
    if (VScriptComponent* script = entity->GetComponent<VScriptComponent>())
    {
        // Fired after the restore so that the script sees the saved values, but before the
        // components' PostSpawn.
        VScriptComponent::FireOnFullyLoaded(script, entity->GetHandle(), spawner, restored);
    }
    if (VRespawnComponent* respawn = entity->GetComponent<VRespawnComponent>())
    {
        // A none id must not overwrite a definition the component already holds.
        if (!definitionId.IsNone())
        {
            respawn->definitionId = definitionId;
        }
    }
    // Collected again because the first collection runs only for a restored entity, and the game
    // and script calls since then may have changed the components.
    CollectSerialComponents(entity, serials);
    for (VSerialComponent* component : serials)
    {
        component->PostSpawn(spawner, restored);
    }
    entity->OnSpawnFinished();
}

void DestroyEntity(VEntity* entity)
{
    if (entity == nullptr)
    {
        return;
    }
    if (const VGUIDComponent* guid = entity->GetComponent<VGUIDComponent>())
    {
        const VDeleteComponent* del = entity->GetComponent<VDeleteComponent>();
        // Keeping the serial lets handles held elsewhere reach a later entity with this GUID. A
        // permanently dead entity will not return, so nothing is kept for it.
        if (guid->guid != kNoEntityGuid && (del == nullptr || !del->IsPermanentlyDead()))
        {
            VHandleRegistry::GetInstance()->MapGuid(guid->guid, entity->GetHandle().GetSerial());
        }
    }
    // Unlisted before the save, so a search by GUID made from here on no longer finds the dying
    // entity.
    LiveEntityMap::Erase(entity);
    if (VBaseGame* game = Game())
    {
        // False marks a save on destruction; SaveAllEntityStates passes true for entities that
        // live on.
        game->OnEntityStateSaving(entity, false);
    }
    // Has to come before the delete, since it reads the entity's components.
    SaveEntityState(entity);
    delete entity;
}
