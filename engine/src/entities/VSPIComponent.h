// VSPIComponent ("SPI"): an effect-parameter provider that asks a list of
// callbacks for every parameter; without callbacks it forwards down its
// chain. Whoever fills the list links the provider into a chain. Saves
// nothing. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VCallbackList.h"
#include "renderer/VParamProvider.h"

class VEffectParam;

class VSPIComponent : public VSerialComponent, public VParamProvider
{
    VOST_RTTI(VSPIComponent, VSerialComponent)

public:
    // (owner entity, binding, pass name, origin provider, false).
    using ProviderCallbackList =
        VCallbackList<bool(VEntity*, VEffectParam*, HashedString, VParamProvider*, bool)>;

    // Every callback in turn, the last one's answer; the next provider's
    // answer when there are none.
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    ProviderCallbackList Callbacks;
};
