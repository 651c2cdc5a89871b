// The busiest room of the shipped campaign, the Bell Shaft (two Cinder Bats
// and a Mossling awake, the lift, the lantern post), entered by a quick start
// and run through the game's real loop on Mesa's GL (SDL's offscreen driver)
// with the CRT path drawing: one frame of the loop is one fixed step, its
// entities' work and the whole picture. Beside it in the same run: the
// engine's empty loop (the same program at the same size with no room and
// no world) and a plain GL loop (its own window, context and buffers)
// drawing one full-screen textured quad a frame and waiting for the GPU.
// Frames per second are the rate counters.
#include "engine/foundation/UserFolder.h"
#include "engine/shell/RunServices.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/flow/FlowSceneRegistration.h"
#include "game/flow/GameScriptRegistration.h"
#include "game/items/ItemsRegistration.h"
#include "game/menus/GameMenusRegistration.h"
#include "game/menus/OptionsMenusRegistration.h"
#include "game/player/PlayerRegistration.h"
#include "game/world/WorldRegistration.h"

#include "behaviours/EngineRegistration.h"
#include "foundation/Timer.h"
#include "foundation/VConfigVar.h"
#include "foundation/VStreamMgr.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/GraphicsBaseline.h"
#include "platform/null/NullWindow.h"
#include "screens/ScreenRegistration.h"
#include "shell/ConfigLookup.h"
#include "shell/StartupRegistrations.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
// Frames before timing: past the start-up throttle and the room's settling.
constexpr int kWarmFrames = 400;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

class BenchGame : public HolmakGame
{
public:
    explicit BenchGame(benchmark::State& state) : mState(state) {}

    VMenu* CreateTitleMenu() override { return nullptr; }
    void registerConfigVars() override
    {
        HolmakGame::registerConfigVars();
        FindConfigVar(Id("Video"), Id("Fullscreen"))->value.b = false;
        FindConfigVar(Id("Video"), Id("WidthWindowed"))->value.i = kWidth;
        FindConfigVar(Id("Video"), Id("HeightWindowed"))->value.i = kHeight;
        FindConfigVar(Id("Video"), Id("VSync"))->value.b = false;
    }
    void addStreamSources() override
    {
        if (VStreamMgr* streams = VStreamMgr::GetInstance())
        {
            streams->AddPackageSource(VOST_GAME_DIR "/Engine.vpk");
            streams->AddPackageSource(VOST_GAME_DIR "/HolFore.vpk");
        }
    }
    bool PumpMessages() override
    {
        ++mFrame;
        if (mFrame == kWarmFrames)
        {
            FindConfigVar(Id("CRT"), Id("Sim"))->value.b = true;
            FindConfigVar(HashedString::None(), Id("HighPerfMode"))->value.b = false;
            ApplyCrtMode();
            ApplyHighPerfMode();
        }
        // One fixed step of game time per frame, however long the frame took.
        platform::AdvanceClock(1000000000 / 60);
        if (mFrame > kWarmFrames && !mState.KeepRunning())
        {
            platform::PostNullQuit();
        }
        return HolmakGame::PumpMessages();
    }

private:
    benchmark::State& mState;
    int mFrame = 0;
};

void RunGame(benchmark::State& state, const char* commandLine)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    foundationtest::UserFolder user;
    platform::FreezeClock();
    platform::SetBackendKind(platform::BackendKind::Real);
    VCoreApp::SetExiting(false);
    gTimer.Start();
    HolmakGameHooks::Reset();
    ClearStartupRegistrations();
    AddStartupRegistration(&RegisterEngineComponents);
    AddStartupRegistration(&RegisterGameWorldComponents);
    AddStartupRegistration(&RegisterGamePlayerComponents);
    AddStartupRegistration(&RegisterGameItemsComponents);
    RegisterEngineScreens();
    InstallWorldHooks();
    InstallPlayerClasses();
    RegisterGameScripting();
    RegisterGameFlowScenes();
    InstallOptionsMenus();
    InstallGameMenus();
    HolmakGameHooks::Get().queueStartupSequences = [](HolmakGame& game) { game.QueueStartupSequence(nullptr); };
    auto* game = new BenchGame(state);
    VCoreApp::SetStored(game);
    game->Run(commandLine);
    if (game->IsStartupFailed())
    {
        state.SkipWithError("the game did not start on GL");
    }
    shelltest::DestroyRunServices();
    platform::ThawClock();
    platform::SetBackendKind(platform::BackendKind::Null);
    HolmakGameHooks::Reset();
    ClearStartupRegistrations();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BellShaftFixedStepCrtPath(benchmark::State& state)
{
    RunGame(state, "QuickStart \"HM_Holmak Mirrow.hdd\" Basil 0 -1");
}
BENCHMARK(BM_BellShaftFixedStepCrtPath)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

void BM_EngineEmptyLoopCrtPath(benchmark::State& state)
{
    RunGame(state, "");
}
BENCHMARK(BM_EngineEmptyLoopCrtPath)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

void BM_PlainGlQuadLoop(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto loop = platform::CreatePlainGlLoop(kWidth, kHeight);
    if (loop == nullptr)
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state)
    {
        loop->FullScreenPass();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainGlQuadLoop)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();
} // namespace
