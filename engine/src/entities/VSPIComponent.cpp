// VSPIComponent: parameters answered by callbacks.
#include "entities/VSPIComponent.h"

// Answers an effect parameter from the callbacks or from the next provider, but not both: with one
// callback present, a false answer is final and goes no further down the chain.
bool VSPIComponent::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    if (Callbacks.callbacks.count > 0)
    {
        return Callbacks.Invoke(owner, binding, passName, origin, false);
    }
    return GetNext() != nullptr && GetNext()->Provide(binding, passName, origin);
}

HashedString VSPIComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("SPI");
    return name;
}
