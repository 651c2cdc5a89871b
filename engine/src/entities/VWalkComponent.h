// VWalkComponent ("Walk"): named by definitions; it carries no behaviour
// and no data that anything reads, and saves nothing.
#pragma once

#include "entities/VSerialComponent.h"

class VWalkComponent : public VSerialComponent
{
    VOST_RTTI(VWalkComponent, VSerialComponent)

public:
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}
};
