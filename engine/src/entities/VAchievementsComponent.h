// VAchievementsComponent ("Achievements"): the player's achievements as named
// flags on one entity, so they are kept with the save data.
//
// An achievement has an entry from the first definition, saved state or
// unlock that mentions it until the flags are reset; locked entries are saved
// too, in ascending id order. The base game unlocks and resets through the
// component its GetAchievementsHandle designates. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VMap.h"

class VAchievementsComponent : public VSerialComponent
{
    VOST_RTTI(VAchievementsComponent, VSerialComponent)

public:
    // Each "Ach" child with both "Name" and "Unlocked" sets its flag; a later
    // one of the same name (in any case) wins.
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    void Unlock(HashedString name) { Achievements[name] = true; }
    bool IsUnlocked(HashedString name) const { return Achievements.GetOrEmpty(name); }
    void Reset() { Achievements.Clear(); }

    VMap<HashedString, bool> Achievements;
};
