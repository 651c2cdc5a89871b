// VSequence: the base does nothing and runs until it sets done.
#include "shell/VSequence.h"

VSequence::~VSequence() = default;

void VSequence::Begin()
{
}

void VSequence::End(bool)
{
}

bool VSequence::Update(float, float)
{
    return true;
}

float VSequence::GetElapsed() const
{
    return 0.0f;
}

bool VSequence::IsRunnable() const
{
    return true;
}
