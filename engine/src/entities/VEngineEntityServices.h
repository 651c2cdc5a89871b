// VEngineEntityServices: the entity library's answers to what the base game
// does to entities (VEntityServices), through the delete, renderable,
// respawn and achievements components and the live-entity map.
//
// Install puts them in place; the entity library does so as soon as it is
// part of the program, before any entity exists.
#pragma once

#include "shell/VEntityServices.h"

class VEngineEntityServices : public VEntityServices
{
public:
    bool IsDead(VEntity* entity) override;
    void ReleaseFollowers(VEntity* entity) override;
    void Kill(VEntity* entity) override;
    void Destroy(VEntity* entity) override;
    VEntity* AsLiveEntity(VRTTIBase* object) override;
    VRTTIBase* AsObject(VEntity* entity) override;
    void SetVisible(VEntity* entity, bool visible) override;
    void RunPendingRespawns() override;
    VEntity* SpawnDepthBackdrop() override;
    void ResetAchievements(Handle achievements) override;
    void UnlockAchievement(Handle achievements, HashedString id) override;

    // Installs the one object of this class; true, so a static can call it.
    static bool Install();
};
