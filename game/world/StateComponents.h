// Small components that each hold one piece of state or act once when their
// entity is spawned: the world's event lock, hiding an entity, and scaling an
// enemy's health by the run's new-game-plus level.
#pragma once

#include "entities/VSerialComponent.h"

#include <cstdint>

// "EventLock": a lock counter on the world entity. While it is above 0 the
// world is locked; tiles that depend on the lock are rebuilt when that flips.
class EventLockComponent : public VSerialComponent
{
    VOST_RTTI(EventLockComponent, VSerialComponent)

public:
    // Lock (true) or release one lock (false). Releasing an unlocked world
    // does nothing: the count never goes below 0, so one later lock always
    // locks.
    void AdjustLock(bool lock);
    // Every lock released; a rebuild asked for when one was held.
    void ReleaseAll();
    bool IsLocked() const { return LockCounter > 0; }
    int32_t GetLockCount() const { return LockCounter; }

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    void PostSpawn(Handle spawner, bool restored) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

private:
    int32_t LockCounter = 0;
};

// "Hidden": the entity's renderables stay invisible; with "Fully" = true (any
// case) it is removed right after spawning, until its room loads again.
class HiddenComponent : public VSerialComponent
{
    VOST_RTTI(HiddenComponent, VSerialComponent)

public:
    void OnAttached() override;
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    void PostSpawn(Handle spawner, bool restored) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    bool Fully = false;

private:
    void HideOwner();
};

// "Unmade": on a first spawn (not a restore) the owner's maximum health is
// multiplied by the player's new-game-plus level + 1, refilled when it was full.
class UnmadeComponent : public VSerialComponent
{
    VOST_RTTI(UnmadeComponent, VSerialComponent)

public:
    void PostSpawn(Handle spawner, bool restored) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}
};
