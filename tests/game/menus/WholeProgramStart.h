// The start of a whole-program run in a test process: what the program's own
// start leaves behind, after whatever an earlier run in the same process left.
#pragma once

#include "ShippedGame.h"

#include <filesystem>

namespace menustest
{

// No application, a frozen clock and a fresh timer, the program's start-up
// fill, only the blank start-up screens (no logos or intro) and the title's
// attract turn from its first recording. The caller resets the null platform
// and holds the user folder, whose lifetime is the run's.
void StartWholeProgramRun();

// Undoes what a run and its start left in the process (services, the frozen
// clock, the null keyboard, the game's hooks and world hooks, the start-up
// fill) and goes back to the folder the test stood in.
void EndWholeProgramRun(const std::filesystem::path& folderBefore);

// The build's packages as the game's stream sources, a test's own folder first.
using gametest::AddShippedPackages;

} // namespace menustest
