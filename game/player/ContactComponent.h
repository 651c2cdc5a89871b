// ContactComponent ("Contact"): one switch that keeps its entity from
// hurting the player by touch. Definition key "SuppressDamage"; the switch
// is saved as "bSuppressContactDamage" and a saved value wins over the
// definition. The script word "contact" flips it. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"

class VEntity;

class ContactComponent : public VSerialComponent
{
    VOST_RTTI(ContactComponent, VSerialComponent)

public:
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode& node, VArray<VString>& strings) override;

    // The entity's contact component has the switch set.
    static bool SuppressesContactDamage(VEntity& entity);
    // "enable" clears the switch, "disable" sets it; false for any other word.
    bool ApplyWord(const VString& word);

    bool bSuppressContactDamage = false;
};
