// VSampleRing: storage of the fixed sample ring.
#include "foundation/VSampleRing.h"

VSampleRing::VSampleRing() : size(kDefaultSize), samples(new float[kDefaultSize]()), next(0), value(0.0f)
{
}

VSampleRing::~VSampleRing()
{
    delete[] samples;
}
