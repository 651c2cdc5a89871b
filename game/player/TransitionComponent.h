// TransitionComponent ("Transition"): where the entity stood when a room
// transition started, for the transition that may start from there again.
// Made on demand; nothing is saved.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VVec3.h"

class TransitionComponent : public VSerialComponent
{
    VOST_RTTI(TransitionComponent, VSerialComponent)

public:
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    VVec3 StartPosition;
};
