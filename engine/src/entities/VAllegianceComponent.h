// VAllegianceComponent ("Allegiance", "Alleg"): the side an entity is on.
//
// Damage and the script's target words ask it whether two entities are
// hostile. The test is one-sided: the entity asked about comes first, so a
// Player is not hostile to a Passive entity while a Passive one is hostile to
// the Player. The value is saved ("MyAllegiance") and read after the
// definition's "Name", so the saved side wins.
#pragma once

#include "entities/VSerialComponent.h"

#include <cstdint>

class VAllegianceComponent : public VSerialComponent
{
    VOST_RTTI(VAllegianceComponent, VSerialComponent)

public:
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kPlayer = 1;
    static constexpr int32_t kEnemy = 2;
    static constexpr int32_t kEnvironmental = 3;
    // "Passive" and "PassiveEnemy" both.
    static constexpr int32_t kPassive = 4;

    // "None", "Player", "Enemy", "Environmental", "Passive", "PassiveEnemy"
    // (any case); any other name leaves the value as it is.
    void SetAllegianceByName(HashedString name);

    // False when either is null; otherwise the sides differ, except a Player
    // asked about a Passive one.
    static bool AreHostile(const VAllegianceComponent* a, const VAllegianceComponent* b);
    // True when either is null; otherwise not AreHostile(a, b).
    static bool AreFriendly(const VAllegianceComponent* a, const VAllegianceComponent* b);

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    int32_t MyAllegiance = kNone;
};
