// PopComponent ("Pop"): a block that stays hidden and lets contacts pass
// until something strikes it against the up direction (a contact normal
// within 45 degrees of down); then it pops for good: it shows, every later
// contact counts, and it fires "OnPop". The popped state is the bool datum
// "POPCOMPVIS" of the owner's data component, saved with it; without a data
// component the block never stays popped. Does not tick.
#pragma once

#include "entities/VSerialComponent.h"

class VCollisionInterface;
struct VCollisionResult;

class PopComponent : public VSerialComponent
{
    VOST_RTTI(PopComponent, VSerialComponent)

public:
    // Shows or hides the renderable by the popped state and makes the active
    // collision primitive's contact test this component's.
    void PostSpawn(Handle spawner, bool restored) override;
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    // The primitive's contact-acceptance entry: true once popped, or for a
    // striking contact (which pops the block).
    static bool AcceptContact(VCollisionInterface* self, VCollisionInterface* other,
                              const VCollisionResult* contact, void*, void*);
    void Pop();
    // The datum, created false on the first query.
    bool IsPopped();
};
