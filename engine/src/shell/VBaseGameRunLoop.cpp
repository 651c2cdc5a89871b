// The base game's run loop: the frame's passes in order, its timing and
// fixed steps, the pacing of frames and the time scale.
#include "shell/VBaseGame.h"

#include "audio/VAudioMgr.h"
#include "foundation/TempStringPool.h"
#include "foundation/Timer.h"
#include "foundation/VLog.h"
#include "foundation/VTickMgr.h"
#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "input/VInputRecorder.h"
#include "menus/VMenuMgr.h"
#include "platform/Clock.h"
#include "platform/Thread.h"
#include "platform/Window.h"
#include "renderer/VRenderer.h"
#include "shell/BaseGameLog.h"
#include "shell/ConfigLookup.h"
#include "shell/VConsole.h"
#include "shell/VSequenceMgr.h"

#include <cmath>

namespace
{
// Brings the game up, repeats one frame until a quit and shuts down again, with mTiming as the
// state the passes share. BeginFrame fills in the deltas and the number of fixed steps, so it must
// come before the passes that read them; Run then makes those steps, updates, ticks, renders and
// sleeps out the period. The tick and sequence managers get a mask for the pass: 1 at the frame's
// start, 2 in a fixed step, 4 after the steps.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Turns a rate into a period, 50 into 0.02. Zero and negative rates give 0, which the timing code
// reads as "not set".
float Reciprocal(float value)
{
    return value > 0.0f ? 1.0f / value : 0.0f;
}
} // namespace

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
                // The clock moves on before the tick, so FixedTick works with the time at the end
                // of its step.
                mTiming.fixedTime += mTiming.stepDelta;
                FixedTick();
            }
            VInputRecorder* recorder = VInputRecorder::GetInstance();
            if (recorder != nullptr && recorder->IsActive())
            {
                // Must pick the same length as FixedStepQuery, which counts in the recorder's
                // steps while it is active. During the countdown the length is 0 and the
                // interpolated time stays at fixedTime.
                const float length = recorder->startCountdown > 0 ? 0.0f : recorder->step;
                mTiming.interpolatedTime = mTiming.fixedTime + mTiming.stepFraction * length;
            }
            else if (mTiming.fixedGameStep > 0.0f)
            {
                // Places the time between two steps: with a step of 0.02, a fixedTime of 1.00 and
                // 0.01 left over, the fraction is 0.5 and the result 1.01.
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

// A fixed engine frame time goes before the display's rate, so the real pace matches the delta
// that BeginFrame hands out.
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
    // renderer's threads, as fast as the processor goes. No frame follows a
    // quit already asked for: waiting for one would only delay the exit.
    if (platform::IsQuitPending())
    {
        return;
    }
    platform::SleepUntil(frameStart + GetFramePeriodTicks());
}

// Events are dispatched even when the pump has already reported the end. The exit flag is read
// before that, so an exit raised while they are handled may show only at the next call; Render
// checks the flag itself.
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

// Having no window counts as able to run. While minimised, BeginFrame still runs, so input, audio
// and menus go on without steps or drawing.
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

    // Under modal UI the game's clock stops, but one step of zero length still runs the fixed
    // pass. The accumulator and fraction are left alone, so a part step gathered before is still
    // there when play resumes.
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
        // The cap comes before the time scale: with a cap of 0.1 a stall of 0.5 s counts as 0.1,
        // which a scale of 2 then makes 0.2.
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
        // Empties the pool once a frame, so a pooled string must not be kept from one frame to the
        // next.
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

// Without a fixed step there is one step as long as the frame; with one, as many whole steps as
// the accumulator holds; in a recorder's countdown, one of zero length. Call it once a frame,
// since the fixed case adds gameDelta each time.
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
        // With a step of 0.02 and 0.05 gathered, two steps are counted and 0.01 waits for the next
        // frame. The cap keeps a slow frame from asking for so many steps that the next is slower
        // still.
        while (t.stepAccumulator >= step && t.stepCount < kMaxFixedStepsPerFrame)
        {
            ++t.stepCount;
            t.stepAccumulator -= step;
        }
        // Left in place, the backlog would push stepFraction beyond 1: 0.05 at a step of 0.02
        // would give 2.5, where fmod leaves 0.01 and 0.5.
        if (t.stepAccumulator >= step)
        {
            // Past the cap: drop the whole steps, keep the fraction.
            t.stepAccumulator = std::fmod(t.stepAccumulator, step);
        }
        t.stepFraction = t.stepAccumulator / step;
        // A stopped clock gathers nothing, so one empty step keeps the fixed pass running. A frame
        // that did bring time, but less than a step, stays at 0 steps.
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

void VBaseGame::RestartFixedClock()
{
    mTiming.fixedTime = 0.0f;
    mTiming.interpolatedTime = 0.0f;
    mTiming.stepAccumulator = 0.0f;
    mTiming.stepFraction = 0.0f;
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

// Actions are updated ahead of the ticks and sequences of the same step, and FinishEntityStep
// follows once both have done their work.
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
    // Presenting first shows what the previous frame drew and leaves this frame's picture to the
    // next; otherwise each picture is shown by the frame that drew it.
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
    DrawOverlays();
    if (IsConsoleOpen())
    {
        mConsole->UpdateAndDraw();
    }
}

// Returns nothing despite its name: it swaps the oldest sample for this frame's rate and corrects
// the running sum, which saves adding up the whole ring.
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

// This is the mean of the rates, not frames over time: 0.01 s and 0.1 s count as 100 and 10, so
// 55, though two frames in 0.11 s make about 18.
float VBaseGame::GetAverageFrameRate() const
{
    const int32_t n = GetFrameTimeCount();
    return n > 0 ? mFrameRingSum / static_cast<float>(n) : 0.0f;
}

// Holds delta at 0 until the last frame took under 0.1 s and the average is above 10, or the timer
// is past 5 s. A frame of 0.016 s with an average of 8 still waits at 2 s, but passes at 5.1 s.
// This frame's own sample joins the average later, in Update.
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

// The lowest game rate becomes the longest game delta, 10 giving 0.1. The recorder holds its own
// step, so an existing one is told as well.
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

// The cast yields null when no application is stored or it is of another kind; the rates then stay
// as they were.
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

// With no factors the scale is 1; two of 0.5 give 0.25, and a single 0 stops the game's clock.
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
