#include "WholeProgramStart.h"

#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/menus/HolmakTitleMenu.h"
#include "game/menus/TolventInstall.h"

#include "foundation/Timer.h"
#include "platform/Clock.h"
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
    HolmakGameHooks::Get().queueStartupSequences = [](HolmakGame& game) { game.QueueStartupSequence(nullptr); };
    HolmakTitleMenu::ResetAttractRotation();
}

} // namespace menustest
