// One whole frame of the game's picture at 1280x720 on Mesa's GL: the CRT
// path (low-resolution chain, curved screen and monitor, bloom and the
// engine's last passes) and the No-CRT path, beside a plain GL loop (its own
// window, context, buffers and loop) drawing as many full-screen textured
// quads as the frame draws, in the same run. The plain loop waits for the
// GPU after each quad, the game once per frame.
#include "engine/foundation/UserFolder.h"
#include "game/application/HolmakGame.h"

#include "behaviours/EngineRegistration.h"
#include "foundation/Timer.h"
#include "foundation/VConfigVar.h"
#include "foundation/VStreamMgr.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/GraphicsBaseline.h"
#include "platform/GraphicsDevice.h"
#include "renderer/VRenderer.h"
#include "shell/ConfigLookup.h"
#include "shell/StartupRegistrations.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
// Full-screen quads in one frame of the CRT path: clean, fade, NTSC and
// composite pictures, screen, monitor, backdrop, downsample, upsample, the
// pre-interface pass and the final pass. The No-CRT path leaves out NTSC,
// composite, screen and monitor and draws its flat quad.
constexpr int kCrtQuads = 11;
constexpr int kFlatQuads = 8;

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

class BenchGame : public HolmakGame
{
public:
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
};

void GameFrames(benchmark::State& state, bool crt)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::SetBackendKind(platform::BackendKind::Real);
    foundationtest::UserFolder user;
    VCoreApp::SetExiting(false);
    platform::FreezeClock();
    gTimer.Start();
    AddStartupRegistration(&RegisterEngineComponents);
    auto* game = new BenchGame();
    VCoreApp::SetStored(game);
    game->preinit();
    game->init();
    VRenderer* renderer = VRenderer::GetExisting();
    if (game->IsStartupFailed() || renderer == nullptr || renderer->GetDevice() == nullptr)
    {
        state.SkipWithError("the game did not start on GL");
    }
    else
    {
        FindConfigVar(Id("CRT"), Id("Sim"))->value.b = crt;
        FindConfigVar(HashedString::None(), Id("HighPerfMode"))->value.b = false;
        game->ApplyCrtMode();
        game->ApplyHighPerfMode();
        for (auto _ : state)
        {
            game->AdvanceCompositeFrame();
            game->Render();
            renderer->GetDevice()->WaitForGpu();
        }
    }
    game->Exiting();
    game->Shutdown();
    VCoreApp::DestroyInstance();
    platform::ThawClock();
    platform::SetBackendKind(platform::BackendKind::Null);
}

void PlainQuads(benchmark::State& state, int quads)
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
        for (int i = 0; i < quads; ++i)
        {
            loop->FullScreenPass();
        }
    }
}

void BM_GameFrameCrtPath(benchmark::State& state)
{
    GameFrames(state, true);
}
BENCHMARK(BM_GameFrameCrtPath)->Unit(benchmark::kMillisecond);

void BM_PlainGlCrtPathQuads(benchmark::State& state)
{
    PlainQuads(state, kCrtQuads);
}
BENCHMARK(BM_PlainGlCrtPathQuads)->Unit(benchmark::kMillisecond);

void BM_GameFrameNoCrtPath(benchmark::State& state)
{
    GameFrames(state, false);
}
BENCHMARK(BM_GameFrameNoCrtPath)->Unit(benchmark::kMillisecond);

void BM_PlainGlNoCrtPathQuads(benchmark::State& state)
{
    PlainQuads(state, kFlatQuads);
}
BENCHMARK(BM_PlainGlNoCrtPathQuads)->Unit(benchmark::kMillisecond);
} // namespace
