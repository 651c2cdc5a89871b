// VAudioComponent ("Audio"): loaded sounds an entity holds one reference on
// each, released with the component. Saves nothing. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VMap.h"

class VAudioComponent : public VSerialComponent
{
    VOST_RTTI(VAudioComponent, VSerialComponent)

public:
    ~VAudioComponent() override;

    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    VArray<HashedString> Sounds;
    VMap<HashedString, int32_t> SoundMap;
};
