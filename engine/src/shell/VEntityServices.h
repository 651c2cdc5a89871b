// VEntityServices: what the base game does to entities, answered by the
// library that owns them.
//
// The shell keeps the game's entity array and its named objects but knows an
// entity only by pointer. The entity library installs its answers (Set) when
// it is part of the program; until then the shell's own answers hold: no
// entity is dead, live or visible, nothing is destroyed and no depth
// backdrop is made, which is all a program without entities has.
#pragma once

#include "foundation/Handle.h"
#include "foundation/HashedString.h"

class VEntity;
class VRTTIBase;

class VEntityServices
{
public:
    virtual ~VEntityServices() = default;

    // The entity's delete component says it is dead.
    virtual bool IsDead(VEntity* entity);
    // Tells the followers of a dead entity that it is gone.
    virtual void ReleaseFollowers(VEntity* entity);
    // Marks the entity dead (not permanently) through its delete component.
    virtual void Kill(VEntity* entity);
    // Unlists the entity, saves its state and deletes it; null is ignored.
    virtual void Destroy(VEntity* entity);
    // The object when it is a live entity; null for other objects and for
    // entities destroyed elsewhere that a map may still hold.
    virtual VEntity* AsLiveEntity(VRTTIBase* object);
    // The entity as an object of the named-object map.
    virtual VRTTIBase* AsObject(VEntity* entity);
    // Shows or hides the entity's renderables.
    virtual void SetVisible(VEntity* entity, bool visible);
    // Carries out the respawns asked for during the fixed step.
    virtual void RunPendingRespawns();
    // The engine's depth backdrop entity, spawned; null when it cannot be made.
    virtual VEntity* SpawnDepthBackdrop();
    // The achievements component of the entity behind the handle, if any.
    virtual void ResetAchievements(Handle achievements);
    virtual void UnlockAchievement(Handle achievements, HashedString id);

    // The installed answers, else the shell's own.
    static VEntityServices& Get();
    // Installs the answers (not owned; they must outlive every game); null
    // puts the shell's own back.
    static void Set(VEntityServices* services);
};
