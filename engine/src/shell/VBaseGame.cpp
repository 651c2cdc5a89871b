// The base game object: slots with their defaults, the accessors and the
// per-frame timing and passes of the run loop.
#include "shell/VBaseGame.h"

#include "renderer/VDepthBackdropMaterial.h"
#include "renderer/VDepthBackdropQuad.h"

#include "audio/VAudioMgr.h"
#include "entities/EntitySpawning.h"
#include "entities/ObjectCast.h"
#include "entities/VAchievementsComponent.h"
#include "entities/VDepthBackdrop.h"
#include "foundation/PathUtils.h"
#include "foundation/TempStringPool.h"
#include "foundation/Timer.h"
#include "foundation/VColor.h"
#include "foundation/VConfigVar.h"
#include "foundation/VConfigVarMgr.h"
#include "foundation/VHandleRegistry.h"
#include "foundation/VLog.h"
#include "foundation/VTickMgr.h"
#include "input/VDeviceTranslations.h"
#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "input/VInputRecorder.h"
#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"
#include "platform/Clock.h"
#include "platform/Thread.h"
#include "platform/Window.h"
#include "renderer/VFinalPass.h"
#include "renderer/VPreHudPassMaterial.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderPass_SetTarget.h"
#include "renderer/VRenderableInterface.h"
#include "renderer/VRenderer.h"
#include "renderer/VTexture.h"
#include "renderer/VTextureMgr.h"
#include "shell/ConfigLookup.h"
#include "shell/LocalisedFormat.h"
#include "shell/SplashWindow.h"
#include "shell/EngineConsoleCommands.h"
#include "shell/VConsole.h"
#include "shell/VMartenClient.h"
#include "shell/VSequence.h"
#include "shell/VSequenceMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Lines that go to the log file only, not to the debug output.
void LogFileOnly(const VCoreApp& app, const char* text)
{
    if (!app.DoLogging())
    {
        return;
    }
    if (VLog* log = VLog::GetInstance())
    {
        log->Write(text);
    }
}

float Reciprocal(float value)
{
    return value > 0.0f ? 1.0f / value : 0.0f;
}

constexpr float kActionThreshold = 0.5f;
} // namespace

VBaseGame::VBaseGame() : mConsoleCommands(this), mConsole(std::make_unique<VConsole>())
{
    mConsole->SetGame(this);
    VCoreApp::SetExiting(false);
    VSkipPromptHost::Set(this);
}

VBaseGame::~VBaseGame()
{
    DestroyStartupSequences();
    // An object whose Shutdown did not run still gives its assets back.
    ReleaseNamedEntities();
    ReleaseEngineAssets();
}

void VBaseGame::DestroyStartupSequences()
{
    for (VSequence* sequence : mStartupSequences)
    {
        delete sequence;
    }
    mStartupSequences.RemoveAll();
}

VBaseGame* VBaseGame::GetInstance()
{
    VCoreApp* stored = VCoreApp::GetStored();
    if (stored != nullptr)
    {
        return dynamic_cast<VBaseGame*>(stored);
    }
    if (VCoreApp::IsExiting())
    {
        return nullptr;
    }
    return dynamic_cast<VBaseGame*>(StoreNewInstance(new (std::nothrow) VBaseGame()));
}

VCoreApp* VBaseGame::StoreNewInstance(VCoreApp* fresh)
{
    if (fresh == nullptr)
    {
        return VCoreApp::GetStored();
    }
    VCoreApp* stored = VCoreApp::GetStored();
    if (stored != nullptr)
    {
        delete fresh;
        return stored;
    }
    VCoreApp::SetStored(fresh);
    return fresh;
}

// --- the bare application's answers ---

const char* VBaseGame::GetGameFolderName() const
{
    return "VOST Base Game";
}

bool VBaseGame::IsCoreApp() const
{
    return false;
}

bool VBaseGame::HasWindowFocus() const
{
    return mWindow == nullptr || mWindow->HasFocus();
}

bool VBaseGame::DoLogging() const
{
    static const HashedString key = Id("DoLogging");
    return mForceLogging || ReadConfigBool(HashedString::None(), key, false);
}

void VBaseGame::SetDoLogging(bool enabled)
{
    static const HashedString key = Id("DoLogging");
    if (mForceLogging)
    {
        return;
    }
    WriteConfigBool(HashedString::None(), key, enabled);
}

// --- the run loop ---

void VBaseGame::Run(const char* commandLine)
{
    mCommandLine = commandLine;
    SetCommandLine(VString::FromOutside(commandLine));

    preinit();
    init();
    if (mStartupFailed)
    {
        // Nothing after the failed step may run: end as a quit would.
        Exiting();
        Shutdown();
        return;
    }
    postinit();

    mDisplayRefreshRate = ReadDisplayRefreshRate();
    while (PumpMessages())
    {
        const int64_t frameStart = platform::ClockNow();
        BeginFrame();
        if (CanRun())
        {
            const int32_t steps = mTiming.stepCount;
            for (int32_t i = 0; i < steps; ++i)
            {
                mTiming.fixedTime += mTiming.stepDelta;
                FixedTick();
            }
            VInputRecorder* recorder = VInputRecorder::GetInstance();
            if (recorder != nullptr && recorder->IsActive())
            {
                const float length = recorder->startCountdown > 0 ? 0.0f : recorder->step;
                mTiming.interpolatedTime = mTiming.fixedTime + mTiming.stepFraction * length;
            }
            else if (mTiming.fixedGameStep > 0.0f)
            {
                mTiming.interpolatedTime = mTiming.fixedTime + mTiming.stepFraction * mTiming.fixedGameStep;
            }
            else
            {
                mTiming.interpolatedTime = mTiming.fixedTime;
            }
            Update();
            FrameTick();
            PreRender();
            Render();
            PostRender();
        }
        PaceFrame(frameStart);
    }
    Shutdown();
}

int32_t VBaseGame::ReadDisplayRefreshRate() const
{
    return platform::GetDisplayRefreshRate(mWindow != nullptr ? mWindow->GetDisplayIndex() : 0);
}

int64_t VBaseGame::GetFramePeriodTicks() const
{
    const double ticks = static_cast<double>(platform::kClockTicksPerSecond);
    if (mTiming.fixedEngineFrameTime > 0.0f)
    {
        return static_cast<int64_t>(static_cast<double>(mTiming.fixedEngineFrameTime) * ticks);
    }
    const int32_t rate = mDisplayRefreshRate > 0 ? mDisplayRefreshRate : kDefaultFrameRate;
    return static_cast<int64_t>(ticks / rate);
}

void VBaseGame::PaceFrame(int64_t frameStart)
{
    // A present that waits for the display's refresh has used the period up
    // already; one that does not (no vertical sync, a software renderer, a
    // hidden or minimised window) would spin the loop, and with it the
    // renderer's threads, as fast as the processor goes.
    platform::SleepUntil(frameStart + GetFramePeriodTicks());
}

bool VBaseGame::PumpMessages()
{
    bool result = !VCoreApp::IsExiting();
    bool running = platform::PumpWindowEvents();
    if (!DispatchWindowEvents())
    {
        running = false;
    }
    if (!running)
    {
        Exiting();
        result = false;
    }
    return result;
}

bool VBaseGame::CanRun()
{
    return mWindow == nullptr || !mWindow->IsMinimized();
}

void VBaseGame::BeginFrame()
{
    VFrameTiming& t = mTiming;
    gTimer.Update();
    t.trueAbsoluteTime = gTimer.GetTime();
    t.trueFrameDelta = static_cast<float>(gTimer.delta);

    float d = t.fixedEngineFrameTime > 0.0f ? t.fixedEngineFrameTime : t.trueFrameDelta;
    UpdateStartupThrottle(d);
    t.unscaledTotalTime += d;
    if (t.fixedEngineFrameTime > 0.0f && d > 0.0f)
    {
        d = t.fixedEngineFrameTime;
    }
    t.frameDelta = d;

    if (IsModalUIActive())
    {
        t.scaledFrameDelta = 0.0f;
        t.stepDelta = 0.0f;
        t.gameDelta = 0.0f;
        t.stepCount = 1;
    }
    else
    {
        float g = d;
        if (t.maxGameDelta > 0.0f && g > t.maxGameDelta)
        {
            g = t.maxGameDelta;
        }
        g = g * GetTimeScale() * mSlowMotion;
        t.gameDelta = g;
        t.scaledFrameDelta = g;
        t.scaledTotalTime += g;
        FixedStepQuery();
    }

    VInputHandler* input = VInputHandler::GetInstance();
    VInputActionMgr* actions = VInputActionMgr::GetInstance();
    if (input != nullptr)
    {
        input->Update(t.frameDelta,
                      actions != nullptr ? actions->deviceMode : VInputActionMgr::kKeyboardMouse);
        input->LatchState();
        input->FixDualShock4Axes();
    }
    if (actions != nullptr)
    {
        actions->Update(t.frameDelta, t.unscaledTotalTime, 1);
    }
    if (TempStringPool* pool = TempStringPool::GetInstance())
    {
        pool->FreeAll();
    }
    if (VAudioMgr* audio = VAudioMgr::GetInstance())
    {
        audio->Update();
    }
    RunTickGroup(1, t.frameDelta);
    if (VSequenceMgr* sequences = VSequenceMgr::GetInstance())
    {
        sequences->Update(1, t.unscaledTotalTime, t.frameDelta);
    }
    if (VMenuMgr* menus = VMenuMgr::GetInstance())
    {
        menus->Update(t.unscaledTotalTime);
    }
}

void VBaseGame::FixedStepQuery()
{
    VFrameTiming& t = mTiming;
    const float g = t.gameDelta;
    float step = t.fixedGameStep;
    bool active = step > 0.0f;
    VInputRecorder* recorder = VInputRecorder::GetInstance();
    if (recorder != nullptr && recorder->IsActive())
    {
        active = true;
        step = recorder->startCountdown > 0 ? 0.0f : recorder->step;
    }

    if (!active)
    {
        t.stepCount = 1;
        t.stepDelta = g;
        t.stepAccumulator = 0.0f;
        t.stepFraction = 1.0f;
        return;
    }
    if (step > 0.0f)
    {
        t.stepDelta = step;
        t.stepCount = 0;
        t.stepAccumulator += g;
        while (t.stepAccumulator >= step && t.stepCount < kMaxFixedStepsPerFrame)
        {
            ++t.stepCount;
            t.stepAccumulator -= step;
        }
        if (t.stepAccumulator >= step)
        {
            // Past the cap: drop the whole steps, keep the fraction.
            t.stepAccumulator = std::fmod(t.stepAccumulator, step);
        }
        t.stepFraction = t.stepAccumulator / step;
        if (t.stepCount == 0 && !(g > 0.0f))
        {
            t.stepDelta = 0.0f;
            t.stepCount = 1;
        }
        return;
    }
    t.stepDelta = 0.0f;
    t.stepCount = 1;
    if (t.stepAccumulator < 0.0f)
    {
        t.stepAccumulator = 0.0f;
    }
    t.stepFraction = 0.0f;
}

void VBaseGame::RunTickGroup(uint8_t mask, float dt)
{
    VTickMgr* ticks = VTickMgr::GetInstance();
    if (ticks == nullptr)
    {
        return;
    }
    ticks->RunPass(dt, mask);
}

void VBaseGame::FixedTick()
{
    if (VInputActionMgr* actions = VInputActionMgr::GetInstance())
    {
        actions->Update(mTiming.stepDelta, mTiming.fixedTime, 2);
    }
    RunTickGroup(2, mTiming.stepDelta);
    if (VSequenceMgr* sequences = VSequenceMgr::GetInstance())
    {
        sequences->Update(2, mTiming.fixedTime, mTiming.stepDelta);
    }
    FinishEntityStep();
    if (IsDebugCameraActive())
    {
        UpdateDebugCamera();
    }
}

void VBaseGame::FrameTick()
{
    RunTickGroup(4, mTiming.scaledFrameDelta);
    if (VSequenceMgr* sequences = VSequenceMgr::GetInstance())
    {
        sequences->Update(4, mTiming.scaledTotalTime, mTiming.scaledFrameDelta);
    }
}

void VBaseGame::PreRender()
{
}

void VBaseGame::PostRender()
{
}

void VBaseGame::Render()
{
    if (VCoreApp::IsExiting())
    {
        return;
    }
    VRenderer* renderer = VRenderer::GetInstance();
    if (renderer == nullptr)
    {
        return;
    }
    if (renderer->deviceLost)
    {
        LogFileOnly(*this, "### Resetting due to inability to render due to lost device");
        ResetRenderer();
        return;
    }
    static const HashedString video = Id("Video");
    static const HashedString delayKey = Id("DelayPresentation");
    const bool delay = ReadConfigBool(video, delayKey, false);
    if (delay)
    {
        renderer->present();
    }
    if (renderer->sceneRequested && !renderer->sceneOpen)
    {
        renderer->BeginScene();
        renderer->sceneRequested = false;
    }
    renderer->RenderFrame();
    if (renderer->sceneOpen)
    {
        renderer->EndScene();
    }
    if (!delay)
    {
        renderer->present();
    }
}

void VBaseGame::ResetRenderer()
{
    if (VRenderer* renderer = VRenderer::GetInstance())
    {
        // The variable holds the choice; what the device took goes back into it.
        static const HashedString video = Id("Video");
        static const HashedString vsyncKey = Id("VSync");
        const bool configuredVSync = ReadConfigBool(video, vsyncKey, true);
        bool vsync = configuredVSync;
        renderer->reset(mWindow.get(), mBackBufferWidth, mBackBufferHeight, vsync);
        if (vsync != configuredVSync)
        {
            WriteConfigBool(video, vsyncKey, vsync);
        }
    }
}

void VBaseGame::Update()
{
    GetFpsAverage();
    SampleStepCount();
    if (HasFocus())
    {
        UpdateHotKeys();
    }
    UpdateStopwatch();
    if (IsConsoleOpen())
    {
        mConsole->UpdateAndDraw();
    }
}

void VBaseGame::UpdateHotKeys()
{
    static const HashedString utility = Id("Utility");
    static const HashedString openConsole = Id("OpenConsole");
    static const HashedString general = Id("General");
    static const HashedString pause = Id("Pause");
    static const HashedString devMode = Id("DevMode");
    static const HashedString audio = Id("Audio");
    static const HashedString mute = Id("Mute");
    static const HashedString showFps = Id("ShowFPS");

    VInputActionMgr* actions = VInputActionMgr::GetInstance();
    const bool consolePressed = actions != nullptr &&
                                actions->IsPressed(utility, openConsole, kActionThreshold) &&
                                !mConsoleHotkeySuppressed;
    const bool pausePressed = actions != nullptr && actions->IsPressed(general, pause, kActionThreshold);
    if (consolePressed || (pausePressed && IsConsoleOpen()))
    {
        ToggleConsole();
    }
    else if (!IsModalUIActive())
    {
        if (pausePressed && !mPauseKeySuppressed)
        {
            VMenu* menu = CreatePauseMenu();
            VMenuMgr* menus = VMenuMgr::GetInstance();
            if (menu != nullptr)
            {
                menu->AddRef();
                if (menus == nullptr || !menus->OpenMenu(menu))
                {
                    delete menu;
                }
            }
        }
    }
    else if (!IsConsoleOpen())
    {
        if (VMenuMgr* menus = VMenuMgr::GetInstance())
        {
            menus->HandleInput();
        }
    }
    mPauseKeySuppressed = false;

    VInputHandler* input = VInputHandler::GetInstance();
    if (input == nullptr)
    {
        return;
    }
    using K = VInputHandler;
    const bool alt = input->IsKeyDown(K::kKeyLeftAlt) || input->IsKeyDown(K::kKeyRightAlt);
    const bool ctrl = input->IsKeyDown(K::kKeyLeftCtrl) || input->IsKeyDown(K::kKeyRightCtrl);
    if (alt && input->IsKeyNewlyDown(K::kKeyF4))
    {
        Exiting();
    }
    if (ctrl && ReadConfigBool(HashedString::None(), devMode, false))
    {
        if (input->IsKeyNewlyDown(K::kKeyM))
        {
            if (VConfigVar* var = FindConfigVar(audio, mute);
                var != nullptr && var->type == VConfigVarType::Bool)
            {
                var->SetBool(!var->value.b);
            }
            SaveConfig();
        }
        if (input->IsKeyNewlyDown(K::kKeyF))
        {
            if (VConfigVar* var = FindConfigVar(HashedString::None(), showFps);
                var != nullptr && var->type == VConfigVarType::Bool)
            {
                var->SetBool(!var->value.b);
            }
            SaveConfig();
        }
        VInputRecorder* recorder = VInputRecorder::GetInstance();
        if (input->IsKeyNewlyDown(K::kKeyR) && recorder != nullptr)
        {
            recorder->step = mTiming.recordingStep;
            recorder->ToggleRecording();
        }
        if (input->IsKeyNewlyDown(K::kKeyP) && recorder != nullptr)
        {
            recorder->TogglePlayback();
        }
    }
    if (alt && (input->IsKeyNewlyDown(K::kKeyEnter) || input->IsKeyNewlyDown(K::kKeyPadEnter)))
    {
        LogFileOnly(*this, "************************** Alt + Enter **************************");
        ToggleFullscreen();
    }
    if (input->IsKeyNewlyDown(K::kKeyLeftWin) || input->IsKeyNewlyDown(K::kKeyRightWin))
    {
        LogFileOnly(*this, "************************** Windows key **************************");
        input->UnacquireDevices();
    }
}

void VBaseGame::UpdateStopwatch()
{
    static const HashedString devMode = Id("DevMode");
    if (!ReadConfigBool(HashedString::None(), devMode, false))
    {
        return;
    }
    if (VInputHandler* input = VInputHandler::GetInstance())
    {
        using K = VInputHandler;
        if (input->IsKeyDown(K::kKeyLeftAlt) || input->IsKeyDown(K::kKeyRightAlt))
        {
            if (input->IsKeyNewlyDown(K::kKeyT))
            {
                StopwatchToggle();
            }
            if (input->IsKeyNewlyDown(K::kKeyP) && mStopwatchRunning)
            {
                mStopwatchPaused = !mStopwatchPaused;
            }
            if (input->IsKeyNewlyDown(K::kKeyL))
            {
                StopwatchSplit();
            }
            if (input->IsKeyNewlyDown(K::kKeyR))
            {
                StopwatchReset();
            }
        }
    }
    if (mStopwatchRunning && !mStopwatchPaused)
    {
        mStopwatchElapsed += mTiming.frameDelta;
    }
}

size_t VBaseGame::BuildStopwatchText(const char* stopwatchText, const char* lapText, char* out,
                                     size_t outSize) const
{
    if (out == nullptr || outSize == 0)
    {
        return 0;
    }
    const LocFormatArg elapsed = LocFormatArg::Float(mStopwatchElapsed);
    size_t length = FillPlaceholders(out, outSize, stopwatchText, &elapsed, 1);
    float previous = 0.0f;
    for (uint32_t i = 0; i < mStopwatchLaps.count && length + 1 < outSize; ++i)
    {
        out[length++] = '\n';
        out[length] = 0;
        const float lap = mStopwatchLaps[i];
        const LocFormatArg args[3] = {LocFormatArg::Int(static_cast<int64_t>(i) + 1),
                                      LocFormatArg::Float(lap), LocFormatArg::Float(lap - previous)};
        length += FillPlaceholders(out + length, outSize - length, lapText, args, 3);
        previous = lap;
    }
    return length;
}

void VBaseGame::StopwatchToggle()
{
    mStopwatchRunning = !mStopwatchRunning;
    mStopwatchPaused = true;
    mStopwatchLaps.RemoveAll();
    mStopwatchElapsed = 0.0f;
}

void VBaseGame::StopwatchSplit()
{
    if (!mStopwatchRunning)
    {
        return;
    }
    if (mStopwatchLaps.count > 0 && !(mStopwatchLaps[mStopwatchLaps.count - 1] < mStopwatchElapsed))
    {
        return;
    }
    mStopwatchLaps.Add(mStopwatchElapsed);
}

void VBaseGame::StopwatchReset()
{
    if (mStopwatchRunning)
    {
        mStopwatchLaps.RemoveAll();
        mStopwatchElapsed = 0.0f;
    }
}

void VBaseGame::GetFpsAverage()
{
    const int32_t n = GetFrameTimeCount();
    if (mFrameRing == nullptr || n <= 0 || !(mTiming.trueFrameDelta > 0.0f))
    {
        return;
    }
    mFrameRingSum -= mFrameRing[mFrameRingNext];
    mFrameRing[mFrameRingNext] = 1.0f / mTiming.trueFrameDelta;
    mFrameRingSum += mFrameRing[mFrameRingNext];
    mFrameRingNext = (mFrameRingNext + 1) % n;
}

void VBaseGame::SampleStepCount()
{
    const int32_t n = GetStepCountCount();
    if (mStepRing == nullptr || n <= 0)
    {
        return;
    }
    mStepRingSum -= mStepRing[mStepRingNext];
    mStepRing[mStepRingNext] = static_cast<float>(mTiming.stepCount);
    mStepRingSum += mStepRing[mStepRingNext];
    mStepRingNext = (mStepRingNext + 1) % n;
}

float VBaseGame::GetAverageFrameRate() const
{
    const int32_t n = GetFrameTimeCount();
    return n > 0 ? mFrameRingSum / static_cast<float>(n) : 0.0f;
}

void VBaseGame::UpdateStartupThrottle(float& delta)
{
    if (mStartupThrottleReached)
    {
        return;
    }
    const float trueDelta = mTiming.trueFrameDelta;
    const float absolute = mTiming.trueAbsoluteTime;
    const float average = GetAverageFrameRate();
    const bool deltaMet = trueDelta < 0.1f;
    const bool averageMet = average > 10.0f;
    const bool absoluteMet = absolute > 5.0f;
    if (!((deltaMet && averageMet) || absoluteMet))
    {
        delta = 0.0f;
        return;
    }
    if (DoLogging())
    {
        VLog::Log(FormatTemp("#### Startup throttling threshold reached.\r\n"
                             "####     True delta: %f (%s)\r\n"
                             "####     True absolute: %f (%s)\r\n"
                             "####     Average FPS: %f (%s)",
                             trueDelta, deltaMet ? "MET" : "not met", absolute,
                             absoluteMet ? "MET" : "not met", average, averageMet ? "MET" : "not met"));
    }
    mStartupThrottleReached = true;
    OnStartupThrottleReached();
}

void VBaseGame::OnStartupThrottleReached()
{
}

void VBaseGame::ApplyFrameRates(float fixedEngineFPS, float fixedGameFPS, float minGameFPS, float recGameFPS)
{
    mTiming.fixedEngineFrameTime = Reciprocal(fixedEngineFPS);
    mTiming.fixedGameStep = Reciprocal(fixedGameFPS);
    mTiming.maxGameDelta = Reciprocal(minGameFPS);
    mTiming.recordingStep = Reciprocal(recGameFPS);
    if (VInputRecorder* recorder = VInputRecorder::GetInstance())
    {
        recorder->step = mTiming.recordingStep;
    }
}

void VBaseGame::OnFrameRatesChanged()
{
    auto* game = dynamic_cast<VBaseGame*>(VCoreApp::GetStored());
    if (game == nullptr)
    {
        return;
    }
    static const HashedString engineKey = Id("FixedEngineFPS");
    static const HashedString gameKey = Id("FixedGameFPS");
    static const HashedString minKey = Id("MinGameFPS");
    static const HashedString recKey = Id("RecGameFPS");
    const HashedString none = HashedString::None();
    game->ApplyFrameRates(ReadConfigFloat(none, engineKey, game->GetDefaultFixedEngineFPS()),
                          ReadConfigFloat(none, gameKey, game->GetDefaultFixedGameFPS()),
                          ReadConfigFloat(none, minKey, game->GetDefaultMinGameFPS()),
                          ReadConfigFloat(none, recKey, game->GetDefaultRecGameFPS()));
}

float VBaseGame::GetTimeScale() const
{
    float scale = 1.0f;
    for (auto it = mTimeScaleFactors.Begin(); it.IsValid(); it.Next())
    {
        scale *= it.node->value;
    }
    return scale;
}

void VBaseGame::RemoveTimeScaleFactor(HashedString key)
{
    mTimeScaleFactors.Erase(key);
}

void VBaseGame::SetPaused(bool paused)
{
    if (paused)
    {
        if (mPauseCount == 0)
        {
            OnPause(true);
        }
        ++mPauseCount;
        return;
    }
    if (mPauseCount > 0)
    {
        --mPauseCount;
        if (mPauseCount == 0)
        {
            OnPause(false);
        }
    }
}

void VBaseGame::OnPause(bool paused)
{
    LogFileOnly(*this, paused ? "Pausing" : "Unpausing");
    if (VInputHandler* input = VInputHandler::GetInstance())
    {
        input->SetVibrationPaused(paused);
    }
    if (!VCoreApp::IsExiting())
    {
        UpdateCursorClip(false);
    }
}

void VBaseGame::UpdateCursorClip(bool force)
{
    VInputActionMgr* actions = VInputActionMgr::GetInstance();
    const bool mouse = (IsModalUIActive() || WantsMouseCursor()) && actions != nullptr &&
                       actions->deviceMode == VInputActionMgr::kKeyboardMouse;
    if (mouse == mMouseMode && !force)
    {
        return;
    }
    mMouseMode = mouse;
    if (VInputHandler* input = VInputHandler::GetInstance())
    {
        input->SetCursorMode(mWindow.get(), !mouse);
    }
    if (mWindow != nullptr)
    {
        mWindow->ConfineCursor(false);
    }
    ClipCursorToClient(false);
    if (mWindow != nullptr)
    {
        if (mouse)
        {
            mWindow->WarpCursor(mSavedCursorX, mSavedCursorY);
        }
        else
        {
            mWindow->GetCursorPosition(mSavedCursorX, mSavedCursorY);
        }
    }
}

void VBaseGame::ClipCursorToClient(bool force)
{
    static const HashedString inputSection = Id("Input");
    static const HashedString lockKey = Id("LockCursor");
    if (mWindow == nullptr || !mWindowShown)
    {
        return;
    }
    bool clip;
    if (ReadConfigBool(inputSection, lockKey, false))
    {
        clip = true;
    }
    else if (mMouseMode)
    {
        clip = false;
    }
    else
    {
        clip = force || HasFocus();
    }
    if (clip)
    {
        mWindow->ConfineCursor(true);
    }
}

bool VBaseGame::IsFullscreen(bool useCached) const
{
    static const HashedString video = Id("Video");
    static const HashedString key = Id("Fullscreen");
    if (ReadConfigBool(video, key, false))
    {
        return true;
    }
    platform::WindowRect monitor{mMonitorLeft, mMonitorTop, mMonitorRight, mMonitorBottom};
    platform::WindowRect fresh;
    if (!useCached && mWindow != nullptr && platform::GetDisplayBounds(mWindow->GetDisplayIndex(), fresh))
    {
        monitor = fresh;
    }
    const int32_t width = monitor.right - monitor.left;
    const int32_t height = monitor.bottom - monitor.top;
    return width > 0 && height > 0 && mGameWidth == width && mGameHeight == height;
}

bool VBaseGame::HasFocus() const
{
    return mWindow != nullptr && mWindow->HasFocus();
}

void VBaseGame::SetWindow(std::unique_ptr<platform::Window> window)
{
    mWindow = std::move(window);
}

bool VBaseGame::IsConsoleOpen() const
{
    return mConsole->IsOpen();
}

void VBaseGame::ToggleConsole()
{
    static const HashedString demoMode = Id("DemoMode");
    static const HashedString devMode = Id("DevMode");
    // A demo build's console is a developer's tool too: the game's permission
    // alone does not open it for players.
    if (!mConsole->IsOpen() && ReadConfigBool(HashedString::None(), demoMode, false) &&
        !(AllowConsoleInDemoMode() && ReadConfigBool(HashedString::None(), devMode, false)))
    {
        return;
    }
    mConsole->Toggle();
}

bool VBaseGame::SaveConfig()
{
    VString folder;
    if (!GetUserDataPath(GetConfigFolder(), folder, GetGameFolderName(), true))
    {
        return false;
    }
    VConfigVarMgr* mgr = VConfigVarMgr::GetInstance();
    if (mgr == nullptr)
    {
        return false;
    }
    const VString path = folder + VString(GetConfigFileName());
    return mgr->WriteFile(path.GetText());
}

int32_t VBaseGame::GetQuickStartMode() const
{
    static const HashedString key = Id("QuickStart");
    if (mForcedQuickStart)
    {
        return 2;
    }
    return ReadConfigBool(HashedString::None(), key, false) ? 1 : 0;
}

// --- slot defaults ---

void VBaseGame::StopAllSounds()
{
    if (VAudioMgr* audio = VAudioMgr::GetInstance())
    {
        audio->StopAll();
        audio->ReleaseAll();
    }
}

void VBaseGame::RegisterConsoleCommands()
{
    RegisterEngineConsoleCommands(*this);
}

void VBaseGame::ExecuteConsoleCommand(ConsoleArgs& args)
{
    mConsoleCommands.ExecuteDefault(args);
}

void VBaseGame::HandleCommandLineTools(ConsoleArgs& args, bool secondPass)
{
    mConsoleCommands.HandleCommandLineToolsDefault(args, secondPass);
}

void VBaseGame::AddConsoleCommand(HashedString name, ConsoleCommandFn handler, VString usage, bool devOnly)
{
    mConsoleCommands.AddConsoleCommand(name, handler, usage, devOnly);
}

void VBaseGame::RunConsoleLine(const char* text)
{
    mConsoleCommands.RunConsoleLine(text);
}

uint32_t VBaseGame::MatchConsoleCommands(const char* text, VArray<ConsoleMatch>& out) const
{
    return mConsoleCommands.MatchConsoleCommands(text, out);
}

void VBaseGame::RunCommandLine(bool secondPass)
{
    mConsoleCommands.RunCommandLine(secondPass);
}

void VBaseGame::SetCommandLine(const VString& text)
{
    mConsoleCommands.SetCommandLine(text);
}

void VBaseGame::PrintToConsole(const char* text)
{
    mConsole->Print(text);
}

void VBaseGame::SaveConsoleHistory(const char* path)
{
    // A history that cannot be written costs only the recall of this line.
    if (!mConsole->SaveHistory(path))
    {
        LogFileOnly(*this, "Console history could not be written");
    }
}

bool VBaseGame::IsMenuModal()
{
    return IsModalUIActive();
}

bool VBaseGame::IsPressed(HashedString actionSet, HashedString action, float threshold)
{
    const VInputActionMgr* actions = VInputActionMgr::GetInstance();
    return actions != nullptr && actions->IsPressed(actionSet, action, threshold);
}

bool VBaseGame::IsAltHeld()
{
    const VInputHandler* input = VInputHandler::GetInstance();
    return input != nullptr &&
           (input->IsKeyDown(VInputHandler::kKeyLeftAlt) || input->IsKeyDown(VInputHandler::kKeyRightAlt));
}

float VBaseGame::GetPromptFontHeight()
{
    return 0.0f;
}

void VBaseGame::MeasurePromptText(const VString&, float, float& width, float& height)
{
    width = 0.0f;
    height = 0.0f;
}

void VBaseGame::QueuePromptText(const VString&, float, float, float)
{
}

void VBaseGame::setupWindowClass(platform::WindowDesc&)
{
}

void VBaseGame::RegisterAchievements()
{
}

void VBaseGame::HandleScriptText(const VString&)
{
}

void VBaseGame::ResetAchievements()
{
    if (VAchievementsComponent* achievements = ObjectCast<VAchievementsComponent>(GetAchievementsHandle()))
    {
        achievements->Reset();
    }
}

void VBaseGame::UnlockAchievement(HashedString id)
{
    if (VAchievementsComponent* achievements = ObjectCast<VAchievementsComponent>(GetAchievementsHandle()))
    {
        achievements->Unlock(id);
    }
}

void VBaseGame::CheckAchievement(const VString&)
{
}

HashedString VBaseGame::GetPreHudTargetSetterName() const
{
    static const HashedString id = Id("__VOST_PreHUD_RT_Setter");
    return id;
}

HashedString VBaseGame::GetDefaultPassName() const
{
    static const HashedString id = Id("__VOST_Default_Pass");
    return id;
}

HashedString VBaseGame::GetFinalTargetSetterName() const
{
    static const HashedString id = Id("__VOST_Final_RT_Setter");
    return id;
}

HashedString VBaseGame::GetPreHudPassName() const
{
    static const HashedString id = Id("__VOST_PreHUD_Pass");
    return id;
}

HashedString VBaseGame::GetHudPassName() const
{
    static const HashedString id = Id("__VOST_HUD_Pass");
    return id;
}

HashedString VBaseGame::GetMenuPassName() const
{
    static const HashedString id = Id("__VOST_Menu_Pass");
    return id;
}

HashedString VBaseGame::GetConsolePassName() const
{
    static const HashedString id = Id("__VOST_Console_Pass");
    return id;
}

HashedString VBaseGame::GetActualTargetSetterName() const
{
    static const HashedString id = Id("__VOST_Actual_RT_Setter");
    return id;
}

HashedString VBaseGame::GetFinalPassName() const
{
    static const HashedString id = Id("__VOST_Final_Pass");
    return id;
}

HashedString VBaseGame::GetDefaultGroupName() const
{
    static const HashedString id = Id("__VOST_Default_Group");
    return id;
}

HashedString VBaseGame::GetDefaultBackdropGroupName() const
{
    static const HashedString id = Id("__VOST_Default_Backdrop_Group");
    return id;
}

HashedString VBaseGame::GetDefaultAlphaGroupName() const
{
    static const HashedString id = Id("__VOST_Default_Alpha_Group");
    return id;
}

HashedString VBaseGame::GetPreHudGroupName() const
{
    static const HashedString id = Id("__VOST_PreHUD_Group");
    return id;
}

HashedString VBaseGame::GetHudGroupName() const
{
    static const HashedString id = Id("__VOST_HUD_Group");
    return id;
}

HashedString VBaseGame::GetHudGlyphGroupName() const
{
    static const HashedString id = Id("__VOST_HUD_Glyph_Group");
    return id;
}

HashedString VBaseGame::GetMenuGroupName() const
{
    static const HashedString id = Id("__VOST_Menu_Group");
    return id;
}

HashedString VBaseGame::GetMenuGlyphGroupName() const
{
    static const HashedString id = Id("__VOST_Menu_Glyph_Group");
    return id;
}

HashedString VBaseGame::GetMenuBackdropGroupName() const
{
    static const HashedString id = Id("__VOST_Menu_Backdrop_Group");
    return id;
}

HashedString VBaseGame::GetMenuUnderlayGroupName() const
{
    static const HashedString id = Id("__VOST_Menu_Underlay_Group");
    return id;
}

HashedString VBaseGame::GetConsoleBackdropGroupName() const
{
    static const HashedString id = Id("__VOST_Console_Backdrop_Group");
    return id;
}

HashedString VBaseGame::GetConsoleGroupName() const
{
    static const HashedString id = Id("__VOST_Console_Group");
    return id;
}

HashedString VBaseGame::GetConsoleGlyphGroupName() const
{
    static const HashedString id = Id("__VOST_Console_Glyph_Group");
    return id;
}

HashedString VBaseGame::GetFinalGroupName() const
{
    static const HashedString id = Id("__VOST_Final_Group");
    return id;
}

HashedString VBaseGame::GetSfxGroupId() const
{
    static const HashedString id = Id("__VOST_AudioGroup_SFX");
    return id;
}

HashedString VBaseGame::GetBgmGroupId() const
{
    static const HashedString id = Id("__VOST_AudioGroup_BGM");
    return id;
}

const char* VBaseGame::GetConfigFileName() const
{
    return "Config.ini";
}

const char* VBaseGame::GetConsoleMemoryFileName() const
{
    return "ConsoleMemory.txt";
}

const char* VBaseGame::GetControlBindingsFileName() const
{
    return "ControlBindings.bnd";
}

const char* VBaseGame::GetSplashFileName() const
{
    return "splash.bmp";
}

const char* VBaseGame::GetHeaderFileName() const
{
    return "header.bmp";
}

const char* VBaseGame::GetLanguageListFileName() const
{
    return "Language List.ini";
}

const char* VBaseGame::GetVersionFileName() const
{
    return "Version.ini";
}

const char* VBaseGame::GetWindowTitle() const
{
    return "VOST Base Game";
}

const char* VBaseGame::GetVersionText() const
{
    return "1.00.0000";
}

const char* VBaseGame::GetCompanyUrl() const
{
    return "https://vostworks.example";
}

const char* VBaseGame::GetEngineName() const
{
    return "VOST Game Engine";
}

const char* VBaseGame::GetEngineVersionText() const
{
    return FormatTemp("%d.%02d.%04d", 1, 10, GetEngineVersion());
}

int32_t VBaseGame::GetEngineVersion() const
{
    static const HashedString section = Id("Version");
    static const HashedString key = Id("EngineVersion");
    VString value;
    if (!mVersionStore.GetValue(section, key, value))
    {
        return 0;
    }
    return std::atoi(value.GetText());
}

int32_t VBaseGame::GetGameVersion() const
{
    return 0;
}

const char* VBaseGame::GetCompanyLegalNotice() const
{
    return UseUtf8Text() ? "\xC2\xA9 Vost Works. All rights reserved."
                         : "\xA9 Vost Works. All rights reserved.";
}

const char* VBaseGame::GetCompanyCredit() const
{
    return "Made with the VOST engine by Vost Works";
}

const char* VBaseGame::GetCompanyWebAddress() const
{
    return GetCompanyUrl();
}

const char* VBaseGame::GetCompanySiteName() const
{
    return "vostworks.example";
}

void VBaseGame::OnPreinitStart()
{
}

void VBaseGame::Exiting()
{
    LogFileOnly(*this, "Exiting");
    ClearWorld(true);
    VCoreApp::SetExiting(true);
    StopAllSounds();
    if (mWindow != nullptr)
    {
        mWindow->Hide();
    }
    mWindowShown = false;
    DestroyStartupSequences();
    // Asked without creating: the flag is set, so none would be made anyway.
    if (VSequenceMgr* sequences = VSequenceMgr::GetInstance())
    {
        sequences->Clear(true);
    }
}

void VBaseGame::RequestClearWorld(bool flag)
{
    ClearWorldNow(flag);
}

void VBaseGame::ClearWorldNow(bool flag)
{
    ClearWorld(flag);
}

void VBaseGame::ClearWorld(bool)
{
    DestroyAllEntities(false);
}

bool VBaseGame::ShowWorld()
{
    SetEntitiesVisible(true);
    return true;
}

bool VBaseGame::ReturnToTitle()
{
    mForcedQuickStart = false;
    DestroyAllEntities(false);
    if (VSequenceMgr* sequences = VSequenceMgr::GetInstance())
    {
        sequences->Clear(false);
    }
    SetEntitiesVisible(false);
    return true;
}

bool VBaseGame::IsModalUIActive() const
{
    if (const VMenuMgr* menus = VMenuMgr::GetInstance())
    {
        int32_t open = static_cast<int32_t>(menus->stack.count);
        for (const VMenuMgr::MenuOp& op : menus->opQueue)
        {
            open += op.kind == VMenuMgr::MenuOp::kPush ? 1 : 0;
        }
        if (open != 0)
        {
            return true;
        }
    }
    return IsConsoleOpen();
}

VCamera* VBaseGame::GetCamera() const
{
    return mCamera;
}

VCamera* VBaseGame::GetGameCamera() const
{
    return mCamera;
}

VCamera* VBaseGame::GetCameraFor(int32_t) const
{
    return mCamera;
}

void VBaseGame::ApplyHighPerfMode()
{
    static const HashedString highPerf = Id("HighPerfMode");
    static const HashedString finalTexture = Id("__VOST_Final_Pass_Texture");
    static const HashedString preHudTexture = Id("__VOST_PreHUD_Pass_Texture");
    VRenderer* renderer = VRenderer::GetExisting();
    if (renderer == nullptr)
    {
        return;
    }
    // In high-performance mode the scene goes straight into the final pass's
    // texture and the pre-HUD pass is skipped.
    const bool fast = ReadConfigBool(HashedString::None(), highPerf, false);
    if (VRenderPass_Subpasses* preHud = renderer->FindPass(GetPreHudPassName()))
    {
        preHud->visible = !fast;
    }
    if (auto* setter = renderer->FindPass<VRenderPass_SetTarget>(GetPreHudTargetSetterName()))
    {
        const VTextureMgr* textures = VTextureMgr::GetExisting();
        const VTexture* texture = textures != nullptr ? textures->FindTexture(fast ? finalTexture : preHudTexture)
                                                      : nullptr;
        setter->target = texture != nullptr ? texture->GetOwnerRenderTarget() : nullptr;
    }
    if (auto* actual = renderer->FindPass<VRenderPass_SetTarget>(GetActualTargetSetterName()))
    {
        actual->target = nullptr;
    }
    const VRenderGroup* group = renderer->FindRenderGroup(GetFinalGroupName());
    if (group != nullptr && group->renderables.count == 1 && group->renderables[0] != nullptr)
    {
        VMaterialInterface* material = group->renderables[0]->GetMaterial();
        if (material != nullptr && material->IsA(VFinalPass::StaticTypeId()))
        {
            static_cast<VFinalPass*>(material)->SetFastTechnique(fast);
        }
    }
}

bool VBaseGame::WantsDepthBackdrop() const
{
    return true;
}

VEntity* VBaseGame::CreateDepthBackdrop()
{
    return SpawnEntity<VDepthBackdrop>(HashedString::None());
}

VMaterialInterface* VBaseGame::CreateDepthBackdropMaterial()
{
    return new VDepthBackdropMaterial();
}

VRenderableInterface* VBaseGame::CreateDepthBackdropQuad()
{
    return new VDepthBackdropQuad(CreateDepthBackdropMaterial());
}

int32_t VBaseGame::GetFrameTimeCount() const
{
    return 16;
}

int32_t VBaseGame::GetStepCountCount() const
{
    return 32;
}

VFont* VBaseGame::GetHudFont() const
{
    return mHudFont;
}

VFont* VBaseGame::GetMenuFont() const
{
    return mMenuFont;
}

VFont* VBaseGame::GetConsoleFont() const
{
    return mConsoleFont;
}

VFont* VBaseGame::GetDialogFont() const
{
    return mHudFont;
}

float VBaseGame::GetDefaultFieldOfView() const
{
    return 75.0f;
}

float VBaseGame::GetDefaultFixedAspectRatio() const
{
    return 0.0f;
}

float VBaseGame::GetDefaultPixelSize() const
{
    return 1.0f;
}

float VBaseGame::GetDefaultFixedEngineFPS() const
{
    return 0.0f;
}

float VBaseGame::GetDefaultFixedGameFPS() const
{
    return 0.0f;
}

float VBaseGame::GetDefaultMinGameFPS() const
{
    return 10.0f;
}

float VBaseGame::GetDefaultRecGameFPS() const
{
    return 60.0f;
}

void VBaseGame::GetDefaultBackgroundColor(VColor& out) const
{
    out = VColor(0.0f, 0.0f, 0.0f, 1.0f);
}

bool VBaseGame::GetDefaultHighPerfMode() const
{
    return false;
}

void VBaseGame::OnVideoModeChanged()
{
    UpdateFinalViewport();
}

void VBaseGame::OnVideoConfigChanged()
{
}

int32_t VBaseGame::GetPlinthGameId() const
{
    return 0;
}

int32_t VBaseGame::GetIconResource() const
{
    return 0;
}

bool VBaseGame::WantsMouseCursor() const
{
    return false;
}

// The engine's own menus are made here once the menu classes exist.
VMenu* VBaseGame::CreateTitleMenu()
{
    return nullptr;
}

VMenu* VBaseGame::CreatePauseMenu()
{
    return nullptr;
}

VMenu* VBaseGame::CreateControlsMenu()
{
    return nullptr;
}

VMenu* VBaseGame::CreateControlGroupsMenu()
{
    return nullptr;
}

VMenu* VBaseGame::CreateJoysticksMenu()
{
    return nullptr;
}

VMenu* VBaseGame::CreateMouseMenu()
{
    return nullptr;
}

VMenu* VBaseGame::CreateOptionsMenu()
{
    return nullptr;
}

VMenu* VBaseGame::CreateAboutMenu()
{
    return nullptr;
}

VMenu* VBaseGame::CreateLanguageMenu()
{
    return nullptr;
}

VMenu* VBaseGame::CreateVideoMenu()
{
    return nullptr;
}

VMenu* VBaseGame::CreateBrightnessMenu()
{
    return nullptr;
}

VMenu* VBaseGame::CreateAudioMenu()
{
    return nullptr;
}

VMenu* VBaseGame::CreateGameOptionsMenu()
{
    return nullptr;
}

VMenu* VBaseGame::CreateAccessibilityMenu()
{
    return nullptr;
}

VMenu* VBaseGame::CreateConfirmationMenu(bool)
{
    return nullptr;
}

VMenu* VBaseGame::CreateBindingsMenu(HashedString, HashedString)
{
    return nullptr;
}

VMenu* VBaseGame::CreateTextEntryMenu(bool)
{
    return nullptr;
}

bool VBaseGame::AllowConsoleInDemoMode() const
{
    return false;
}

VMaterialInterface* VBaseGame::CreatePreHudMaterial()
{
    static const HashedString video = Id("Video");
    static const HashedString fxaa = Id("FXAA");
    const VConfigVar* var = FindConfigVar(video, fxaa);
    return new VPreHudPassMaterial(var != nullptr && var->type == VConfigVarType::Int ? var->value.i : 0);
}

VMaterialInterface* VBaseGame::CreateFinalPassMaterial()
{
    return new VFinalPass();
}

VMaterialInterface* VBaseGame::CreateMenuUnderlayMaterial()
{
    return nullptr;
}

void VBaseGame::DestroyEntitiesOfTypes(const VArray<uint32_t>&, bool)
{
}

void VBaseGame::DestroyEntitiesExceptTypes(const VArray<uint32_t>&, bool)
{
}

void VBaseGame::SetEntitiesVisible(bool)
{
}

bool VBaseGame::ShowsTitleText() const
{
    return false;
}

bool VBaseGame::ShowsTitleImage() const
{
    return true;
}

HashedString VBaseGame::GetTitleScreenGroupName() const
{
    static const HashedString id = Id("__VOST_Default_Title_Screen_Group");
    return id;
}

const char* VBaseGame::GetTitleTextureName() const
{
    return "default_title.dds";
}

float VBaseGame::GetTitleScreenScale() const
{
    return 0.5f;
}

float VBaseGame::GetTitleScreenYOffset() const
{
    return 0.35f;
}

const char* VBaseGame::GetCalibrationTextureName() const
{
    return "default_calibration.dds";
}

float VBaseGame::GetCalibrationScreenScale() const
{
    return 0.4f;
}

float VBaseGame::GetCalibrationScreenYOffset() const
{
    return 0.35f;
}

const char* VBaseGame::GetLibraryConfigText() const
{
    return "VOST Math:  _FINALRELEASE _PLAT_WIN\r\n"
           "VOST Util:  _FINALRELEASE _PLAT_WIN\r\n"
           "VOST Renderer:  _FINALRELEASE _PLAT_WIN\r\n"
           "VOST Audio:  _FINALRELEASE _PLAT_WIN\r\n"
           "VOST Game:  _FINALRELEASE _PLAT_WIN\r\n";
}

void VBaseGame::OnPreResetRenderer()
{
    VLog::Log("#### VBaseGame::OnPreResetRenderer");
}

void VBaseGame::OnPostResetRenderer()
{
    VLog::Log("#### VBaseGame::OnPostResetRenderer");
}

void VBaseGame::OnLostDevice()
{
    VLog::Log("#### VBaseGame::OnLostDevice");
}

void VBaseGame::SendMartenRequest(const VString&)
{
}

void VBaseGame::SendMartenKeyedRequest(const VString&, const VString&)
{
}

bool VBaseGame::IsDebugCameraActive() const
{
    return false;
}

void VBaseGame::UpdateDebugCamera()
{
}

bool VBaseGame::AllowsMenuVisibility() const
{
    return true;
}

uint32_t VBaseGame::GetSessionSeed() const
{
    return 0;
}

void VBaseGame::RenewSessionSeed(bool)
{
}

VMaterialInterface* VBaseGame::FindSpriteMaterial(HashedString)
{
    return nullptr;
}

VParamProvider* VBaseGame::FindSpriteTemplate(HashedString)
{
    return nullptr;
}

HashedString VBaseGame::GetSpriteGroupName() const
{
    return GetDefaultGroupName();
}

HashedString VBaseGame::GetGameStringFile() const
{
    return HashedString::None();
}

VString VBaseGame::GetGameString(HashedString) const
{
    return VString();
}

void VBaseGame::OnEntityStateSynced(VEntity*)
{
}

void VBaseGame::OnEntityStateSaving(VEntity*, bool)
{
}

void VBaseGame::OnEntityEvent(VEntity*, const EZNode&)
{
}

int32_t VBaseGame::CompareEntities(Handle, Handle) const
{
    return 0;
}

void VBaseGame::SaveCheckpoint()
{
    if (!VCoreApp::IsHandleRegistryGone())
    {
        VHandleRegistry::GetInstance();
    }
}

void VBaseGame::SaveCheckpoint(Handle, Handle, const VString&)
{
}

VString VBaseGame::ResolveTemplatePath(const VString& path) const
{
    return path;
}

Handle VBaseGame::GetPlayerHandle() const
{
    return Handle(0u);
}

Handle VBaseGame::GetWorldHandle() const
{
    return Handle(0u);
}

Handle VBaseGame::GetAchievementsHandle() const
{
    return Handle(0u);
}

VString VBaseGame::GetLastSaveText() const
{
    return VString();
}

void VBaseGame::PlayFeedbackSound(int32_t)
{
}

float VBaseGame::GetDefaultVolume() const
{
    return 0.7f;
}

float VBaseGame::GetDefaultMusicVolume() const
{
    return 0.3f;
}

float VBaseGame::GetDefaultSoundVolume() const
{
    return 0.7f;
}

VString VBaseGame::CopyText(const VString& text) const
{
    return text;
}

bool VBaseGame::AllowsEffects() const
{
    static const HashedString key = Id("HighPerfMode");
    return !ReadConfigBool(HashedString::None(), key, false);
}

uint32_t VBaseGame::GetFixedTimeSeed() const
{
    return 0;
}

VString VBaseGame::ResolveCampaignString(const VString&, HashedString, HashedString) const
{
    return VString();
}

void VBaseGame::PlayDialogSound(int32_t)
{
}

VFont* VBaseGame::GetGameFont() const
{
    return mHudFont;
}

void VBaseGame::SetDebugName(const VString& name)
{
    mDebugName = name;
    if (mMartenClient != nullptr)
    {
        mMartenClient->SetDebugName(name);
    }
}

VString VBaseGame::GetClientId() const
{
    return VMartenClient::MakeClientId(mDebugName, mComputerName);
}

VMartenClient& VBaseGame::GetMartenClient()
{
    if (mMartenClient == nullptr)
    {
        mMartenClient = std::make_unique<VMartenClient>(*mConsole, VString());
        mMartenClient->SetDebugName(mDebugName);
    }
    return *mMartenClient;
}
