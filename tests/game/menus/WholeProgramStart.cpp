/*
 * Puts a test process into a known state before a whole-program run and clears it again
 * afterwards. Both halves work on process-wide state, so a run that skips either one can pass
 * settings to the next. The start clears first and installs second.
 */
#include "WholeProgramStart.h"

#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/menus/HolmakTitleMenu.h"
#include "game/menus/TolventInstall.h"
#include "game/world/HolmakWorld.h"

#include "engine/shell/RunServices.h"

#include "foundation/Timer.h"
#include "platform/Clock.h"
#include "platform/null/NullInput.h"
#include "shell/StartupRegistrations.h"

namespace menustest
{

void StartWholeProgramRun()
{
    VCoreApp::SetExiting(false);
    VCoreApp::DestroyInstance();
    platform::FreezeClock();
    gTimer.Start();
    HolmakGameHooks::Reset();
    ClearStartupRegistrations();
    InstallTolvent();
    // Set after the hooks' reset above, which would otherwise drop it; the null argument queues no
    // sequence of the caller's.
    HolmakGameHooks::Get().queueStartupSequences = [](HolmakGame& game) { game.QueueStartupSequence(nullptr); };
    HolmakTitleMenu::ResetAttractRotation();
}

void EndWholeProgramRun(const std::filesystem::path& folderBefore)
{
    shelltest::DestroyRunServices();
    platform::ThawClock();
    platform::NullInput::Get().Reset();
    HolmakGameHooks::Reset();
    HolmakWorld::SetPlayerClasses(HolmakWorld::PlayerClasses{});
    HolmakWorld::SetEntryPlacer(nullptr);
    ClearStartupRegistrations();
    std::filesystem::current_path(folderBefore);
}

} // namespace menustest
