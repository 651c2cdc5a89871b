// Provider chains.
#include "renderer/VParamProvider.h"

// Passes a parameter request along a linked chain until a provider answers or the chain ends.
VParamProvider::~VParamProvider() = default;

bool VParamProvider::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    return mNext != nullptr ? mNext->Provide(binding, passName, origin) : false;
}

bool VParamProvider::SetNext(VParamProvider* next)
{
    if (next == nullptr)
    {
        mNext = nullptr;
        return true;
    }
    int position = 0;
    for (const VParamProvider* link = next; link != nullptr; link = link->mNext, ++position)
    {
        // Counting starts at 0 for next, so a tenth provider passes and an eleventh is refused.
        // The limit also ends the walk.
        if (link == this || position >= kMaxChain)
        {
            return false;
        }
    }
    mNext = next;
    return true;
}
