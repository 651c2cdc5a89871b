// VSpawnComponent ("Spawn"): makes an entity a spawner.
//
// It spawns its "Template" (+ ".vdd", through the game's template-path
// resolution) on its own timer when autonomous, or when a script asks,
// places each spawn around itself or at the best-scored spawn point tagged
// "Tag", launches it, records it and fires "OnSpawned" (context = this
// component, other = the spawn). Randomness is drawn from the "RNG" stream of
// the entity's VRNGComponent, so spawns repeat for the same seeds.
//
// The lists hold handles: a spawn that is gone without the follower link is
// dropped from them before every limit check. A spawn-point score leaves out
// the camera term without a player camera and the player terms without a
// player facing and spatial component. Saved: the saved list (as GUIDs), the
// count of spawns so far and Active. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/Handle.h"
#include "foundation/VTickable.h"
#include "foundation/VVec2.h"

class VEntity;

class VSpawnComponent : public VSerialComponent, public VTickable
{
    VOST_RTTI(VSpawnComponent, VSerialComponent)

public:
    static constexpr uint8_t kTickMask = 6;
    // Spawn points within this many units of the camera in x are on screen.
    static constexpr float kScreenHalfWidth = 136.0f;

    struct Weights
    {
        float OffscreenWeight = -10000.0f;
        float OnscreenWeight = 10000.0f;
        float DistanceWeight = -1.0f;
        float FacingWeight = 128.0f;
        float MovingWeight = 128.0f;
    };

    VSpawnComponent();
    ~VSpawnComponent() override;

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    void PostSpawn(Handle spawner, bool restored) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    // Fixed step (group bit 2) only.
    void Tick(float dt, uint8_t groupBits) override;
    void PostTick(float, uint8_t) override {}

    // One spawn now, whatever Active, the limits and the timer say; null
    // when nothing was created.
    VEntity* Spawn();
    // An entity an animation of the spawner made under one of the trap names
    // becomes this spawner's spawn.
    void AutoSpawn(HashedString name, VEntity* entity);
    void PlaceAndRecord(VEntity* spawned);
    // Follower callback: the dead follower leaves the leader's lists.
    static bool RemoveSpawned(VRTTIBase* leader, VEntity* follower);
    VVec2 SpawnVelocity();
    VVec2 RandomOffset(float x, float y);
    // 1 when a scores lower than b, else -1.
    static int CompareSpawnPoints(Handle a, Handle b, const Weights* weights);
    // The "canspawn" condition.
    bool CanSpawn(int32_t count);
    // Drops the handles that no longer resolve.
    void PruneLists();
    int32_t GetLiveCount() const { return static_cast<int32_t>(Spawned.count + SpawnedUnsaved.count); }

    float SpawnTimer = 0.0f;
    int32_t MaxSpawn = 0;
    int32_t MaxEver = 0;
    float NextSpawn = 0.0f;
    bool Autonomous = false;
    VString Template;
    bool InheritLocation = false;
    bool ApplySpawnVel = false;
    bool Offscreen = false;
    VArray<HashedString> TrapNames;
    VArray<Handle> Spawned;
    VArray<Handle> SpawnedUnsaved;
    int32_t NumEver = 0;
    HashedString Tag;
    bool Active = true;
    HashedString RNGStream;
    Weights Rules;
    float Radius = 0.0f;
    float VelX = 0.0f;
    float VelY = -200.0f;
    float VelXRange = 0.0f;
    float VelYRange = 0.0f;
    uint32_t SpawnGUID = 0xFFFFFFFFu;

private:
    static void OnFollowerDead(VEntity* leader, VEntity* follower, bool, bool, bool);
    void Launch(VEntity* spawned);
};
