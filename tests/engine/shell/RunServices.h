// What a whole game run on the null platform leaves behind: the services it
// made, torn down in the engine's order so the next test starts clean.
#pragma once

namespace shelltest
{
// Destroys the services a run made and the application object, and clears
// the exiting flag the run's end set.
void DestroyRunServices();
} // namespace shelltest
