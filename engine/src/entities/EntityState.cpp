// Entity state: saving records of live and destroyed entities.
#include "entities/EntityState.h"

#include "entities/EntityDefinitions.h"
#include "entities/LiveEntityMap.h"
#include "entities/VDeleteComponent.h"
#include "entities/VEntity.h"
#include "entities/VGUIDComponent.h"
#include "foundation/SortWithCallback.h"
#include "foundation/VSaveMgr.h"
#include "shell/VBaseGame.h"

namespace
{
// Moves entity state between live entities and the save manager's records, which are keyed by
// GUID. SaveEntityState handles one entity: it has each serial component write into a copy of the
// record and stores that back, or erases the record when KeepEntityRecord says it is not worth
// keeping. SaveAllEntityStates does this for every listed entity in the game's order, with a call
// to the game before and after each. HandEntityRecordToGame goes the other way and passes a record
// to the game for a live entity.
VBaseGame* Game()
{
    return dynamic_cast<VBaseGame*>(VCoreApp::GetStored());
}

bool PermanentlyDead(VEntity* entity)
{
    const VDeleteComponent* del = entity->GetComponent<VDeleteComponent>();
    return del != nullptr && del->IsPermanentlyDead();
}

int CompareForSave(const void* a, const void* b, void* user)
{
    // The sort passes pointers to array slots, and the slots hold entity pointers, hence the
    // double indirection.
    VEntity* first = *static_cast<VEntity* const*>(a);
    VEntity* second = *static_cast<VEntity* const*>(b);
    if (first == nullptr || second == nullptr)
    {
        return 0;
    }
    return static_cast<VBaseGame*>(user)->CompareEntities(first->GetHandle(), second->GetHandle());
}
} // namespace

bool KeepEntityRecord(VEntity* entity)
{
    const VGUIDComponent* guid = entity != nullptr ? entity->GetComponent<VGUIDComponent>() : nullptr;
    if (guid == nullptr)
    {
        return false;
    }
    // Only a runtime GUID that is also permanently dead loses its record. Dead 0xC0000005 is
    // dropped, but dead 0x00000005 is kept, because CanSpawnEntity needs its death mark to refuse
    // a new spawn.
    return !(IsRuntimeGuid(guid->guid) && PermanentlyDead(entity));
}

void SaveEntityState(VEntity* entity)
{
    const VGUIDComponent* guidComponent =
        entity != nullptr ? entity->GetComponent<VGUIDComponent>() : nullptr;
    VSaveMgr* saves = VSaveMgr::GetInstance();
    if (guidComponent == nullptr || saves == nullptr || guidComponent->guid == kNoEntityGuid)
    {
        return;
    }
    const uint32_t guid = guidComponent->guid;
    if (!KeepEntityRecord(entity))
    {
        saves->EraseRecord(guid);
        return;
    }
    // Starts from a copy of the stored record, so parts that no component rewrites, such as those
    // skipped for a dead entity, are carried over.
    SaveRecord record = saves->GetRecord(guid);
    const bool dead = PermanentlyDead(entity);
    VArray<VSerialComponent*> serials;
    CollectSerialComponents(entity, serials);
    for (VSerialComponent* component : serials)
    {
        // A dead entity writes only the components that ask for it.
        if (!dead || component->SavesWhenDead())
        {
            component->SaveTo(record);
        }
    }
    // Replaces the stored record: SetRecord alone would merge, keeping
    // children this save removed.
    saves->EraseRecord(guid);
    saves->SetRecord(guid, record);
}

void SaveAllEntityStates()
{
    // The pointers are gathered first because the sort needs an array and the game's calls below
    // could change the map during a walk. Those calls must not delete an entity that is still
    // waiting here.
    VArray<VEntity*> entities;
    for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
    {
        entities.Add(it.node->key);
    }
    VBaseGame* game = Game();
    // Without a game there is no comparison to sort by, and the map's own order is used.
    if (entities.count >= 2 && game != nullptr)
    {
        SortWithCallback(entities.items, entities.count, &CompareForSave, game);
    }
    for (VEntity* entity : entities)
    {
        if (game != nullptr)
        {
            game->OnEntityStateSaving(entity, true);
        }
        SaveEntityState(entity);
        if (game != nullptr)
        {
            // Tells the game that the save is over, the counterpart of the call before it.
            game->OnEntityStateSynced(entity);
        }
    }
}

void HandEntityRecordToGame(uint32_t key, const SaveRecord& record)
{
    VBaseGame* game = Game();
    VEntity* entity = LiveEntityMap::FindByGuid(key);
    // A record whose entity is not live is left alone here; FinishEntitySpawn restores it if that
    // entity spawns. The game gets only the node, not the record's texts.
    if (game != nullptr && entity != nullptr)
    {
        game->OnEntityEvent(entity, record.node);
    }
}
