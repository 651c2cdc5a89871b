// VLocProxyComponent ("LocProxy", "Loc"): the section of the game's string
// table under which a localisation key's text lies, for dialog text.
//
// A definition element gives one mapping with its "Key", "Text" and
// "Section" values; one missing any of the three gives none ("Text" must be
// there but is not kept). Nothing is saved.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VMap.h"

class VLocProxyComponent : public VSerialComponent
{
    VOST_RTTI(VLocProxyComponent, VSerialComponent)

public:
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    // The key's section; the id 0 for a key without one.
    HashedString GetSection(HashedString key) const;

    VMap<HashedString, HashedString> Sections;
};
