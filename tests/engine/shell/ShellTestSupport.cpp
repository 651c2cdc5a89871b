// Test support of the shell tests.
#include "ShellTestSupport.h"

#include "audio/VAudioMgr.h"
#include "behaviours/EngineRegistration.h"
#include "foundation/TempStringPool.h"
#include "foundation/Timer.h"
#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VTickMgr.h"
#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "input/VInputRecorder.h"
#include "menus/VMenuMgr.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "platform/null/NullWindow.h"
#include "renderer/VRenderer.h"
#include "shell/VLocMgr.h"
#include "shell/VSequenceMgr.h"
#include "shell/ConfigLookup.h"
#include "shell/StartupRegistrations.h"

namespace shelltest
{

// Counts and samples the loop's steps, then passes each call that drives the engine on to
// VBaseGame, so the real loop runs under observation. ShellEnvironment installs such a game on a
// frozen clock and removes the services afterwards. Frame and PassThrottle drive single frames
// without the loop.
void CountingGame::BeginFrame()
{
    ++beginFrames;
    VBaseGame::BeginFrame();
}

void CountingGame::FixedTick()
{
    ++fixedTicks;
    lastFixedStepDelta = GetTiming().stepDelta;
    VBaseGame::FixedTick();
}

void CountingGame::Update()
{
    ++updates;
    lastInterpolated = GetTiming().interpolatedTime;
    lastFixedTime = GetTiming().fixedTime;
    VBaseGame::Update();
}

void CountingGame::Render()
{
    ++renders;
    VBaseGame::Render();
}

void CountingGame::Exiting()
{
    ++exitings;
    VBaseGame::Exiting();
}

void CountingGame::Shutdown()
{
    ++shutdowns;
    VBaseGame::Shutdown();
}

bool CountingGame::PumpMessages()
{
    // The pump comes before its frame, so with a value of 3 the pumps numbered 0, 1 and 2 let
    // frames run and the fourth posts the quit. Testing for equality posts it just once.
    if (quitAfterFrames >= 0 && pumps == quitAfterFrames)
    {
        platform::PostNullQuit();
    }
    ++pumps;
    platform::AdvanceClock(Seconds(frameSeconds));
    return VBaseGame::PumpMessages();
}

void CountingGame::OnPause(bool paused)
{
    ++(paused ? pauseOn : pauseOff);
    VBaseGame::OnPause(paused);
}

void CountingGame::registerConfigVars()
{
    // A copy, because the base call resets the rates it holds.
    const VFrameTiming before = GetTiming();
    VBaseGame::registerConfigVars();
    auto keep = [](const char* key, float step)
    {
        VConfigVar* var = FindConfigVar(HashedString::None(), HashedString::FromText(key));
        if (var != nullptr && var->type == VConfigVarType::Float)
        {
            // The timing block holds seconds per frame and the variable a rate: 0.1 s becomes 10,
            // and 0, meaning off, stays 0 instead of dividing.
            var->value.f = step > 0.0f ? 1.0f / step : 0.0f;
        }
    };
    keep("FixedEngineFPS", before.fixedEngineFrameTime);
    keep("FixedGameFPS", before.fixedGameStep);
    keep("MinGameFPS", before.maxGameDelta);
    keep("RecGameFPS", before.recordingStep);
}

void CountingGame::OnStartupThrottleReached()
{
    ++throttleReached;
}

ShellEnvironment::ShellEnvironment()
{
    // Start-ups fill the engine's lists as the program's do.
    AddStartupRegistration(&RegisterEngineComponents);
    VCoreApp::SetExiting(false);
    platform::FreezeClock();
    // Started after the freeze, so the timer begins on frozen time.
    gTimer.Start();
    game = new CountingGame();
    VCoreApp::DestroyInstance(); // a bare one an earlier test's log lines made
    // Must follow DestroyInstance, which would otherwise destroy the new game.
    VCoreApp::SetStored(game);
}

ShellEnvironment::~ShellEnvironment()
{
    // Destroys the game through the stored pointer, not the game member, so a test that swaps
    // games must store its own.
    VCoreApp::DestroyInstance();
    VCoreApp::SetExiting(false);
    VSequenceMgr::DestroyInstance();
    VLocMgr::DestroyInstance();
    VMenuMgr::DestroyInstance();
    VRenderer::DestroyInstance();
    VInputActionMgr::DestroyInstance();
    VInputHandler::DestroyInstance();
    VInputRecorder::DestroyInstance();
    VAudioMgr::DestroyInstance();
    VTickMgr::DestroyInstance();
    VConfigVarMgr::DestroyInstance();
    TempStringPool::DestroyInstance();
    // The bare application object the services' last log lines made.
    VCoreApp::DestroyInstance();
    platform::ThawClock();
}

void Frame(VBaseGame& game, double seconds)
{
    platform::AdvanceClock(Seconds(seconds));
    game.BeginFrame();
}

void PassThrottle(VBaseGame& game)
{
    // One frame of 6 s is past the five-second limit. init then clears the time it added, while
    // the throttle stays reached.
    Frame(game, 6.0);
    game.init();
}

} // namespace shelltest
