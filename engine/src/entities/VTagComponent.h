// VTagComponent ("Tag"; saved as "VTag"): a set of tags by which scripts,
// spawners and the game find groups of entities.
//
// Tags come only from the definition (each "Tag" child's "Name"; no
// duplicates, in the order first read) and are never saved. The tags of
// listed entities are kept in an index, so FindTagged costs the number of
// entities that carry the tag, not the number of live entities.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/Handle.h"

class VEntity;

class VTagComponent : public VSerialComponent
{
    VOST_RTTI(VTagComponent, VSerialComponent)

public:
    ~VTagComponent() override;

    void Load(const EZNode& node, VArray<VString>& strings, bool fromSave) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    bool HasTag(HashedString tag) const { return Tags.Contains(tag); }

    // Replaces the list with the handles of every live entity whose tag
    // component carries the tag, in the order of LiveEntityMap.
    static void FindTagged(VArray<Handle>& out, HashedString tag);

    // Kept in step by LiveEntityMap as entities are listed and unlisted.
    static void IndexEntity(VEntity* entity);
    static void UnindexEntity(VEntity* entity);

    VArray<HashedString> Tags;
};
