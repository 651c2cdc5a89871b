// VDeleteComponent ("Delete", "Deletion"): the life and death of an entity.
//
// Kill marks the entity dead: it stops being drawn and colliding at once and
// is deleted by the fixed step's removal of dead entities. A permanent death
// is written into the entity's record ("Dead" = "true"), which keeps a
// fixed-GUID entity from ever spawning again. The component also keeps the
// follower links between an entity and the entities that want to hear of its
// death (a spawner and what it spawned); they are saved as GUID texts.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/Handle.h"
#include "foundation/VCallbackList.h"

class VEntity;

class VDeleteComponent : public VSerialComponent
{
    VOST_RTTI(VDeleteComponent, VSerialComponent)

public:
    // (follower entity, dead entity, three flags that are always false).
    using FollowerCallbackList = VCallbackList<void(VEntity*, VEntity*, bool, bool, bool)>;
    // Steps of a kill that other subsystems own (hide the renderable, disable
    // collision, release basing); each is called with the killed entity.
    using KillHookList = VCallbackList<void(VEntity*)>;

    // Marks the entity dead unless it is not deletable; a later kill may
    // change a permanent death into a plain one and back.
    void Kill(bool permanent);
    // Tells the followers' callbacks of this entity's death and drops this
    // entity from the lists of the entities it follows. Called just before
    // DestroyEntity by the removal of dead entities.
    void ReleaseFollowers();
    bool IsPermanentlyDead() const { return Dead && Permanent; }

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    bool SavesWhenDead() const override { return true; }
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    static KillHookList& GetKillHooks();

    FollowerCallbackList FollowerCallbacks;
    VArray<Handle> Followers;
    VArray<Handle> Followed;
    bool Dead = false;
    bool Deletable = true;
    bool Permanent = false;
};

// Links a newly spawned entity (its delete component) to the entity that
// spawned it; only leaders with follower callbacks are linked.
void AddFollower(VEntity* leader, VDeleteComponent* follower);
