/*
 * Sets up the process-wide state a game needs on the real backend, plays a game in it and puts
 * that state back. The constructor must switch the backend and drop the earlier application
 * instance before Play stores its game and runs it.
 */
#include "PictureRun.h"

#include "engine/shell/RunServices.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"

#include "behaviours/EngineRegistration.h"
#include "foundation/Timer.h"
#include "foundation/VCoreApp.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/InputVirtual.h"
#include "shell/StartupRegistrations.h"

namespace gametest
{
// mBefore is declared ahead of mUser, so the working folder is read before the user folder is
// made.
PictureRun::PictureRun() : mBefore(std::filesystem::current_path())
{
    // Frozen while the null backend is current, as the real one refuses.
    platform::FreezeClock();
    platform::SetBackendKind(platform::BackendKind::Real);
    VCoreApp::SetExiting(false);
    VCoreApp::DestroyInstance();
    gTimer.Start();
    HolmakGameHooks::Reset();
    ClearStartupRegistrations();
    AddStartupRegistration(&RegisterEngineComponents);
}

// mUser is destroyed after this body, so the services are gone and the working folder is back
// before the user folder goes.
PictureRun::~PictureRun()
{
    shelltest::DestroyRunServices();
    platform::SetVirtualKeyboardFocus(false);
    platform::ThawClock();
    platform::SetBackendKind(platform::BackendKind::Null);
    HolmakGameHooks::Reset();
    ClearStartupRegistrations();
    std::filesystem::current_path(mBefore);
}

bool PictureRun::Play(HolmakGame* game, const std::string& commandLine)
{
    VCoreApp::SetStored(game);
    game->Run(commandLine.c_str());
    return !game->IsStartupFailed();
}
} // namespace gametest
