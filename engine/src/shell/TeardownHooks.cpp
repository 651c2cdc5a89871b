// The functions of the teardown's upper steps, set by their libraries.
#include "shell/TeardownHooks.h"

namespace
{
UpperTeardownFn gSteps[static_cast<int>(UpperTeardownStep::Count)] = {};
} // namespace

void SetUpperTeardownStep(UpperTeardownStep step, UpperTeardownFn destroy)
{
    gSteps[static_cast<int>(step)] = destroy;
}

void RunUpperTeardownStep(UpperTeardownStep step)
{
    if (UpperTeardownFn destroy = gSteps[static_cast<int>(step)])
    {
        destroy();
    }
}
