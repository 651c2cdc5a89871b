// GroupComponent ("Group"): membership of a named group whose members share
// values. "groupset" copies one datum of the member's data component into
// the group's store (the GroupManager's data component), "groupget" copies
// it back; the whole typed value travels. A member without "Name" is in the
// group of the none id, shared by all such members. Saves nothing.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/HashedString.h"

class GroupComponent : public VSerialComponent
{
    VOST_RTTI(GroupComponent, VSerialComponent)

public:
    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    // The owner's datum (an empty one when it lacks it) into the store.
    void SetValue(HashedString name);
    // The store's value, when it has one, else the owner's own, written back
    // into the owner's datum.
    void GetValue(HashedString name);

    // The store's datum name of a group's value. Names without "_" keep the
    // form "GROUP_<group>_<datum>"; when either holds one, the group text is
    // given its length ("GROUP_<n>_<group>_<datum>"), so no two pairs share
    // a key however their texts split.
    static HashedString MakeKey(HashedString group, HashedString name);

    HashedString GroupName;
};
