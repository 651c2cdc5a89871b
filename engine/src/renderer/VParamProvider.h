// VParamProvider: a link in a chain of objects that answer effect parameters
// by name. The first provider of a chain that answers a parameter wins;
// links behind it are not asked. A chain holds at most 10 providers and
// never loops.
#pragma once

#include "foundation/HashedString.h"

class VEffectParam;

class VParamProvider
{
public:
    static constexpr int kMaxChain = 10;

    VParamProvider() = default;
    virtual ~VParamProvider();
    VParamProvider(const VParamProvider&) = delete;
    VParamProvider& operator=(const VParamProvider&) = delete;

    // Answers the binding (through its typed setter) and returns true, or
    // forwards to the next provider; false at the end of the chain.
    virtual bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin);

    // Links this provider to next; refused (false, the old link stays) when
    // the chain from next holds this provider or more than 10 providers.
    // Null always unlinks.
    bool SetNext(VParamProvider* next);
    VParamProvider* GetNext() const { return mNext; }

private:
    VParamProvider* mNext = nullptr;
};
