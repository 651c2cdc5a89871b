// VLightComponent ("Light"): registers its entity as a light with the light
// manager (VLightMgr) for as long as it lives; without a manager it is
// registered nowhere. Saves nothing. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VColor.h"

class VLightComponent : public VSerialComponent
{
    VOST_RTTI(VLightComponent, VSerialComponent)

public:
    VLightComponent();
    ~VLightComponent() override;

    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    float Radius = 24.0f;
    VColor Color{1.0f, 1.0f, 1.0f, 1.0f};
};
