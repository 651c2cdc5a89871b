// Steps of the engine teardown whose service lives in a library above the
// shell. The teardown keeps each step's place and name in its fixed order;
// the owning library fills the step when it makes the service, so a service
// that was never made has nothing to destroy.
#pragma once

enum class UpperTeardownStep
{
    CollisionWorld,
    Count
};

using UpperTeardownFn = void (*)();

void SetUpperTeardownStep(UpperTeardownStep step, UpperTeardownFn destroy);
// Runs the step's function when one is set.
void RunUpperTeardownStep(UpperTeardownStep step);
