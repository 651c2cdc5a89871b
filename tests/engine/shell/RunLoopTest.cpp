// Frame timing of the run loop, driven by the frozen null clock.
#include "ShellTestSupport.h"

#include "foundation/VTickMgr.h"
#include "foundation/VTickable.h"
#include "input/VInputRecorder.h"
#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "platform/null/NullFrameLimit.h"
#include "platform/null/NullWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace shelltest;

namespace
{

// Checks how the run loop turns clock time into frame, game and fixed-step deltas, and how it
// waits, skips work and ends. Single-frame tests set the rates, start through PassThrottle or
// init, move the clock with Frame and read the result from t. Whole-loop tests call Run and stop
// it with quitAfterFrames or the null frame limit, then read the counters CountingGame kept.
// ApplyFrameRates takes the fixed engine, fixed game, minimum game and recording rates in that
// order, and 0 in one of the first three switches that rate off.
class RunLoopTest : public ::testing::Test
{
protected:
    // Run registers the frame-rate variables, whose callbacks set the rates;
    // a run takes its rates from the configuration file.
    void WriteConfig(const char* text)
    {
        // The stream below does not create folders, so they must exist first. Binary mode keeps
        // the \r\n line ends as the test wrote them.
        const std::filesystem::path folder = env.userFolder.Path("My Games/VOST Base Game/Config");
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "Config.ini", std::ios::binary) << text;
    }

    ShellEnvironment env;
    // Both references are bound once to the game env made, so env must be declared before them. A
    // test that needs another game class cannot swap it in here; the pacing tests build their own
    // ShellEnvironment for that.
    CountingGame& game = *env.game;
    const VFrameTiming& t = env.game->GetTiming();
};

// Records the deltas each tick group passes.
class DeltaProbe : public VTickable
{
public:
    explicit DeltaProbe(uint8_t mask)
    {
        groupMask = mask;
        VTickMgr::GetInstance()->CreateTickable(this, mask);
    }
    ~DeltaProbe() override
    {
        // A run may already have torn the manager down, so the probe unregisters only if one still
        // exists.
        if (VTickMgr* mgr = VTickMgr::GetExisting())
        {
            mgr->DestroyTickable(this, groupMask);
        }
    }
    void Tick(float dt, uint8_t pass) override
    {
        // The pass is the group's own bit (1, 2 or 4), not a running number, so eight entries are
        // enough to index by it directly.
        last[pass] = dt;
        ++calls[pass];
    }
    void PostTick(float, uint8_t) override {}

    float last[8] = {};
    int calls[8] = {};
};

TEST_F(RunLoopTest, StepsAreCutFromTheAccumulatorAndTheRemainderKept)
{
    game.ApplyFrameRates(0.0f, 60.0f, 0.0f, 60.0f);
    PassThrottle(game);

    // Two and a half steps: two are cut and half a step stays. The next frame raises it to 0.5 +
    // 0.3 = 0.8, and the one after to 1.1, which gives one step and leaves 0.1.
    Frame(game, 2.5 / 60.0);
    EXPECT_EQ(t.stepCount, 2);
    EXPECT_FLOAT_EQ(t.stepDelta, 1.0f / 60.0f);
    EXPECT_NEAR(t.stepAccumulator, 0.5f / 60.0f, 1e-5f);
    EXPECT_NEAR(t.stepFraction, 0.5f, 1e-3f);

    // Less than one step: no step at all, only the accumulator rises.
    Frame(game, 0.3 / 60.0);
    EXPECT_EQ(t.stepCount, 0);
    EXPECT_NEAR(t.stepAccumulator, 0.8f / 60.0f, 1e-5f);
    EXPECT_NEAR(t.stepFraction, 0.8f, 1e-3f);

    // The kept remainder completes the next step.
    Frame(game, 0.3 / 60.0);
    EXPECT_EQ(t.stepCount, 1);
    EXPECT_NEAR(t.stepAccumulator, 0.1f / 60.0f, 1e-5f);
}

TEST_F(RunLoopTest, NoFixedRateGivesOneStepOfTheGameDelta)
{
    // With no fixed game rate the whole game delta becomes the one step, so nothing is left to
    // accumulate and the fraction is 1.
    game.ApplyFrameRates(0.0f, 0.0f, 0.0f, 60.0f);
    PassThrottle(game);
    Frame(game, 0.04);
    EXPECT_EQ(t.stepCount, 1);
    EXPECT_FLOAT_EQ(t.stepDelta, 0.04f);
    EXPECT_FLOAT_EQ(t.stepAccumulator, 0.0f);
    EXPECT_FLOAT_EQ(t.stepFraction, 1.0f);
}

TEST_F(RunLoopTest, NoFixedRateInterpolatedTimeEqualsFixedTimeInTheLoop)
{
    game.ApplyFrameRates(0.0f, 0.0f, 0.0f, 60.0f);
    game.frameSeconds = 0.02;
    game.quitAfterFrames = 8;
    game.Run("");
    // Without this the equality below would also hold for a loop that never ticked, as 0 == 0. The
    // last check does the same for the two times.
    ASSERT_GT(game.fixedTicks, 0);
    EXPECT_EQ(game.fixedTicks, game.updates);
    EXPECT_FLOAT_EQ(game.lastInterpolated, game.lastFixedTime);
    EXPECT_GT(game.lastFixedTime, 0.0f);
}

TEST_F(RunLoopTest, FixedRateInterpolatesByTheStepFraction)
{
    WriteConfig("FixedEngineFPS: 0\r\nFixedGameFPS: 50\r\nMinGameFPS: 0\r\nRecGameFPS: 60\r\n");
    game.frameSeconds = 0.03; // 1.5 steps of 0.02 per frame
    game.quitAfterFrames = 8;
    game.Run("");
    const VFrameTiming& timing = game.GetTiming();
    // The left side was recorded in the last Update, the right side is read after Run. They belong
    // to the same frame because the pump that brings the quit is not followed by another
    // BeginFrame.
    EXPECT_NEAR(game.lastInterpolated, timing.fixedTime + timing.stepFraction * 0.02f, 1e-5f);
}

TEST_F(RunLoopTest, FixedEngineRateReplacesTheMeasuredDelta)
{
    game.ApplyFrameRates(60.0f, 0.0f, 0.0f, 60.0f);
    PassThrottle(game);
    const float before = t.unscaledTotalTime;
    // The clock moves half a second, yet the frame, the game and the total advance by 1/60 s. Only
    // trueFrameDelta keeps the measured time.
    Frame(game, 0.5);
    EXPECT_FLOAT_EQ(t.frameDelta, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(t.gameDelta, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(t.unscaledTotalTime - before, 1.0f / 60.0f);
    EXPECT_NEAR(t.trueFrameDelta, 0.5f, 1e-6f);
}

TEST_F(RunLoopTest, FixedEngineRateGivesZeroWhileTheThrottleHolds)
{
    game.ApplyFrameRates(60.0f, 0.0f, 0.0f, 60.0f);
    // init without PassThrottle leaves the throttle holding: one frame of 0.5 s is too slow for
    // the average and too short for the five-second limit. The hold wins over the fixed engine
    // rate.
    game.init();
    Frame(game, 0.5);
    EXPECT_FALSE(game.IsStartupThrottleReached());
    EXPECT_FLOAT_EQ(t.frameDelta, 0.0f);
    EXPECT_FLOAT_EQ(t.unscaledTotalTime, 0.0f);
}

TEST_F(RunLoopTest, ThrottleHoldsUntilFramesAreFastOnAverage)
{
    game.init();
    // Slow frames: held.
    for (int i = 0; i < 3; ++i)
    {
        // Five frames per second is below the limit of ten, and three of them add up to only 0.6
        // s.
        Frame(game, 0.2);
        game.Update();
        EXPECT_FLOAT_EQ(t.frameDelta, 0.0f) << i;
    }
    // Fast frames only count once their average is above 10 per second:
    // the ring holds 16 samples, so the fourth 1/60 s frame passes (3 x 60 / 16 < 10 < 4 x 60 / 16).
    int heldFast = 0;
    // Even ten fast frames bring the time to about 0.77 s, far from five seconds, so only the
    // average can end the hold here. The bound stops the loop if it never does.
    for (int i = 0; i < 10 && !game.IsStartupThrottleReached(); ++i)
    {
        Frame(game, 1.0 / 60.0);
        game.Update();
        if (!game.IsStartupThrottleReached())
        {
            ++heldFast;
            EXPECT_FLOAT_EQ(t.frameDelta, 0.0f);
        }
    }
    EXPECT_TRUE(game.IsStartupThrottleReached());
    EXPECT_EQ(heldFast, 3);                         // the 5 Hz samples still weigh in the ring
    EXPECT_NEAR(t.frameDelta, 1.0f / 60.0f, 1e-6f); // the frame that reaches it keeps its delta
    EXPECT_EQ(game.throttleReached, 1);

    // Once reached, the throttle stays reached: a slow frame keeps its full delta and the callback
    // does not run again.
    Frame(game, 0.3);
    EXPECT_EQ(game.throttleReached, 1);
    EXPECT_NEAR(t.frameDelta, 0.3f, 1e-6f);
}

TEST_F(RunLoopTest, ThrottleIsReachedAfterFiveSecondsWhateverTheRate)
{
    game.init();
    int frames = 0;
    // Two frames per second never satisfy the average, so time alone ends the hold. The tenth
    // frame reads exactly 5.0 s, which is not yet above the limit. The bound of 100 turns a
    // throttle that never opens into a failure instead of a hang.
    while (!game.IsStartupThrottleReached() && frames < 100)
    {
        Frame(game, 0.5);
        game.Update();
        ++frames;
    }
    EXPECT_EQ(frames, 11); // 5.5 s is the first reading above 5 s
    EXPECT_NEAR(t.frameDelta, 0.5f, 1e-6f);
}

TEST_F(RunLoopTest, MinGameRateLimitsTheGameDeltaNotTheTotal)
{
    // A minimum of 10 frames per second caps the game delta at 1/10 s. The 0.75 s frame is cut to
    // 0.1 for the game, while the frame delta and the unscaled total keep all of it.
    game.ApplyFrameRates(0.0f, 0.0f, 10.0f, 60.0f);
    PassThrottle(game);
    const float before = t.unscaledTotalTime;
    Frame(game, 0.75);
    EXPECT_NEAR(t.frameDelta, 0.75f, 1e-6f);
    EXPECT_FLOAT_EQ(t.gameDelta, 0.1f);
    EXPECT_FLOAT_EQ(t.scaledFrameDelta, 0.1f);
    EXPECT_NEAR(t.unscaledTotalTime - before, 0.75f, 1e-5f);
}

TEST_F(RunLoopTest, LongStallWithoutMinimumRateRunsAtMostTheCap)
{
    game.ApplyFrameRates(0.0f, 60.0f, 0.0f, 60.0f);
    PassThrottle(game);
    // At 60 steps per second this is 6000 steps and a quarter, so the cap decides the count. What
    // is left must still be less than one step, or the fraction would leave its range of 0 to 1.
    Frame(game, 100.0 + 0.25 / 60.0);
    EXPECT_EQ(t.stepCount, VBaseGame::kMaxFixedStepsPerFrame);
    EXPECT_GE(t.stepAccumulator, 0.0f);
    EXPECT_LT(t.stepAccumulator, 1.0f / 60.0f);
    EXPECT_GE(t.stepFraction, 0.0f);
    EXPECT_LT(t.stepFraction, 1.0f);

    // The dropped steps do not come back in later frames.
    Frame(game, 1.0 / 60.0);
    // A remainder below one step plus a frame of one step stays below two; the bound leaves room
    // for rounding. A kept backlog would run into the cap again.
    EXPECT_LE(t.stepCount, 2);
}

TEST_F(RunLoopTest, ModalUiRunsOneStepOfZeroAndKeepsTheAccumulator)
{
    game.ApplyFrameRates(0.0f, 60.0f, 0.0f, 60.0f);
    PassThrottle(game);
    // Leaves half a step in the accumulator, so that the checks below can tell a kept value from
    // one reset to zero.
    Frame(game, 1.5 / 60.0);
    const float accumulator = t.stepAccumulator;
    const float fixedFraction = t.stepFraction;
    const float scaledTotal = t.scaledTotalTime;

    ASSERT_TRUE(VMenuMgr::GetInstance()->OpenMenu(new VMenu()));
    EXPECT_TRUE(game.IsModalUIActive()); // a queued open counts
    // Without the menu this frame would cut three steps from the accumulator. With it, game time
    // stands still while frameDelta still reports the real 0.05 s.
    Frame(game, 0.05);
    EXPECT_TRUE(game.IsModalUIActive()); // now on the stack
    EXPECT_EQ(t.stepCount, 1);
    EXPECT_FLOAT_EQ(t.stepDelta, 0.0f);
    EXPECT_FLOAT_EQ(t.gameDelta, 0.0f);
    EXPECT_FLOAT_EQ(t.scaledFrameDelta, 0.0f);
    EXPECT_NEAR(t.frameDelta, 0.05f, 1e-6f);
    EXPECT_FLOAT_EQ(t.stepAccumulator, accumulator);
    EXPECT_FLOAT_EQ(t.stepFraction, fixedFraction);
    EXPECT_FLOAT_EQ(t.scaledTotalTime, scaledTotal);
}

TEST_F(RunLoopTest, SlowMotionZeroStopsGameTimeWithOneStepOfZero)
{
    game.ApplyFrameRates(0.0f, 60.0f, 0.0f, 60.0f);
    PassThrottle(game);
    // Stopped game time still runs one fixed step, so code called per step must cope with a step
    // length of 0.
    game.SetSlowMotion(0.0f);
    Frame(game, 0.1);
    EXPECT_FLOAT_EQ(t.gameDelta, 0.0f);
    EXPECT_EQ(t.stepCount, 1);
    EXPECT_FLOAT_EQ(t.stepDelta, 0.0f);
}

TEST_F(RunLoopTest, TimeScaleFactorsMultiply)
{
    EXPECT_FLOAT_EQ(game.GetTimeScale(), 1.0f);
    // Factors are kept by name and multiplied: 0.5 x 0.25 = 0.125. They are set before
    // PassThrottle and must outlast the init it calls.
    game.SetTimeScaleFactor(HashedString::FromText("Dialog"), 0.5f);
    game.SetTimeScaleFactor(HashedString::FromText("BossIntro"), 0.25f);
    EXPECT_FLOAT_EQ(game.GetTimeScale(), 0.125f);
    game.ApplyFrameRates(0.0f, 0.0f, 0.0f, 60.0f);
    PassThrottle(game);
    game.SetSlowMotion(2.0f);
    Frame(game, 0.08);
    // Slow motion multiplies on top of the named factors: 0.08 x 0.125 x 2 = 0.02.
    EXPECT_NEAR(t.gameDelta, 0.08f * 0.125f * 2.0f, 1e-6f);
    game.RemoveTimeScaleFactor(HashedString::FromText("Dialog"));
    EXPECT_FLOAT_EQ(game.GetTimeScale(), 0.25f);
}

TEST_F(RunLoopTest, RecorderStepsTheGameAtItsOwnStep)
{
    game.ApplyFrameRates(0.0f, 0.0f, 0.0f, 50.0f);
    PassThrottle(game);
    VInputRecorder* recorder = VInputRecorder::GetInstance();
    // The state is set by hand, with no recording started. The recorder is a singleton, so the
    // environment's teardown is what keeps this state from the next test.
    recorder->state = VInputRecorder::kPlaying;
    recorder->startCountdown = 2;
    Frame(game, 0.05);
    EXPECT_EQ(t.stepCount, 1); // countdown: one step of 0
    EXPECT_FLOAT_EQ(t.stepDelta, 0.0f);

    recorder->startCountdown = 0;
    // 0.05 s holds two and a half recorder steps of 1/50 s, so two run although the fixed game
    // rate is off. More would run if the countdown frame had added its time to the accumulator.
    Frame(game, 0.05);
    EXPECT_EQ(t.stepCount, 2);
    EXPECT_FLOAT_EQ(t.stepDelta, 0.02f);
}

TEST_F(RunLoopTest, TickGroupsGetTheirPassDeltas)
{
    WriteConfig("FixedEngineFPS: 0\r\nFixedGameFPS: 50\r\nMinGameFPS: 10\r\nRecGameFPS: 60\r\n");
    game.SetTimeScaleFactor(HashedString::FromText("Half"), 0.5f);
    DeltaProbe probe(1 | 2 | 4);
    // At 0.3 s a frame the five seconds pass at about the seventeenth frame, so 20 frames leave a
    // few that run with real deltas.
    game.frameSeconds = 0.3; // the first frame passes the throttle only after 5 s
    game.quitAfterFrames = 20;
    game.Run("");
    EXPECT_NEAR(probe.last[1], 0.3f, 1e-5f); // frame start: the frame delta
    EXPECT_FLOAT_EQ(probe.last[2], 0.02f);   // fixed step: the step length
    // The order matters: cutting to 0.1 first and scaling after gives 0.05, while scaling first
    // would give 0.15 and then 0.1.
    EXPECT_FLOAT_EQ(probe.last[4], 0.05f);   // frame end: min(0.3, 0.1) x 0.5
    // Frame start and frame end tick on each of the 20 frames, those held by the throttle
    // included.
    EXPECT_EQ(probe.calls[1], 20);
    EXPECT_EQ(probe.calls[4], 20);
}

TEST_F(RunLoopTest, MinimisedWindowRunsOnlyTheFrameStart)
{
    game.SetWindow(platform::CreateWindow(platform::WindowDesc{}));
    ASSERT_NE(game.GetWindow(), nullptr);
    game.GetWindow()->Minimize();
    DeltaProbe probe(1 | 2 | 4);
    game.ApplyFrameRates(0.0f, 0.0f, 0.0f, 60.0f);
    game.quitAfterFrames = 5;
    game.Run("");
    // Messages are still pumped and frames still begin while minimised, which is how the quit gets
    // through. Fixed steps, update, render and the frame-end group are skipped.
    EXPECT_EQ(game.beginFrames, 5);
    EXPECT_EQ(probe.calls[1], 5);
    EXPECT_EQ(game.fixedTicks, 0);
    EXPECT_EQ(game.updates, 0);
    EXPECT_EQ(game.renders, 0);
    EXPECT_EQ(probe.calls[2], 0);
    EXPECT_EQ(probe.calls[4], 0);
}

TEST_F(RunLoopTest, QuitMessageEndsTheLoopAfterExitingRunsOnce)
{
    game.SetWindow(platform::CreateWindow(platform::WindowDesc{}));
    game.quitAfterFrames = 3;
    game.Run("");
    EXPECT_EQ(game.exitings, 1);
    EXPECT_EQ(game.beginFrames, 3);
    EXPECT_EQ(game.renders, 3);
    EXPECT_EQ(game.shutdowns, 1);
    // Three pumps are each followed by a frame; the fourth posts the quit and ends the loop.
    EXPECT_EQ(game.pumps, 4);
    EXPECT_TRUE(VCoreApp::IsExiting());
    // Shutdown destroys the window after the teardown (Exiting hides it first,
    // see ShutdownTest.ExitingHidesTheWindow).
    EXPECT_EQ(game.GetWindow(), nullptr);
    EXPECT_FALSE(game.IsWindowShown());
    // Once exiting, the pump answers false without a new quit.
    EXPECT_FALSE(game.PumpMessages());
    EXPECT_EQ(game.exitings, 1);
}

// Its frames take this long on the frozen clock.
class SlowGame : public CountingGame
{
public:
    void Render() override
    {
        // Stands for the frame's work: the loop must take this time off its wait. A minimised game
        // does not render and so does not spend it.
        platform::AdvanceClock(Seconds(renderSeconds));
        CountingGame::Render();
    }
    double renderSeconds = 0.0;
};

TEST(RunLoopPacingTest, LoopSleepsWhatTheFrameLeftOfItsPeriod)
{
    constexpr int64_t kTicks = platform::kClockTicksPerSecond;
    struct Case
    {
        const char* what;
        float fixedEngineFps;
        int refreshRate; // 0: the default null display (60 Hz)
        bool minimised;
        double renderSeconds;
        int64_t calls;
        int64_t ticksPerCall;
    };
    // With 0.01 s of work in a period of 1/60 s, about 0.0067 s is left to sleep; with 0.05 s
    // nothing is left and no sleep is made. The first case expects the full period although each
    // pump moves the clock by frameSeconds, so the time of the pump does not count as the frame's
    // work.
    const Case cases[] = {
        {"display rate", 0.0f, 0, false, 0.0, 5, kTicks / 60},
        {"faster display", 0.0f, 144, false, 0.0, 5, kTicks / 144},
        {"fixed engine rate", 30.0f, 0, false, 0.0, 5, kTicks / 30},
        {"part of the period used", 0.0f, 0, false, 0.01, 5, kTicks / 60 - Seconds(0.01)},
        {"frame longer than the period", 0.0f, 0, false, 0.05, 0, 0},
        {"minimised", 0.0f, 0, true, 0.05, 5, kTicks / 60},
    };
    for (const Case& c : cases)
    {
        ShellEnvironment env;
        // The display list outlives the environment, so it is saved here and put back at the end
        // of each case.
        const std::vector<platform::NullDisplay> displays = platform::GetNullDisplays();
        auto* game = new SlowGame();
        // The new game is stored before the old one is deleted, so the application pointer does
        // not refer to a deleted object in between.
        VCoreApp::SetStored(game);
        delete env.game;
        env.game = game;
        if (c.refreshRate > 0)
        {
            // Must come before the window is created, so that the window opens on the display with
            // this rate.
            platform::SetNullDisplays({{{0, 0, 1280, 720}, {{1280, 720, 32, c.refreshRate}}}});
        }
        game->SetWindow(platform::CreateWindow(platform::WindowDesc{}));
        if (c.minimised)
        {
            game->GetWindow()->Minimize();
        }
        game->ApplyFrameRates(c.fixedEngineFps, 0.0f, 0.0f, 60.0f);
        game->renderSeconds = c.renderSeconds;
        game->quitAfterFrames = 5;
        // Clears the count right before the run, so that only its own sleeps are measured.
        platform::ResetClockSleeps();
        game->Run("");
        const platform::ClockSleeps sleeps = platform::GetClockSleeps();
        EXPECT_EQ(game->beginFrames, 5) << c.what;
        EXPECT_EQ(sleeps.calls, c.calls) << c.what;
        // The fixed rate goes through the timing block's 32-bit float.
        EXPECT_NEAR(static_cast<double>(sleeps.ticks), static_cast<double>(c.calls * c.ticksPerCall), 100.0)
            << c.what;
        platform::SetNullDisplays(displays);
    }
}

// The frame after which a scripted run's quit is due is not paced: no frame
// follows it, and a timed start would count the wait.
TEST(RunLoopPacingTest, TheLastFrameOfAScriptedRunIsNotWaitedFor)
{
    ShellEnvironment env;
    auto* game = new CountingGame();
    VCoreApp::SetStored(game);
    delete env.game;
    env.game = game;
    game->SetWindow(platform::CreateWindow(platform::WindowDesc{}));
    game->ApplyFrameRates(0.0f, 0.0f, 0.0f, 60.0f);
    setenv("VOST_NULL_FRAMES", "3", 1);
    // The limit is reset after each change of the variable, here and after the run, so that it
    // follows the new value and does not end the runs of later tests. quitAfterFrames stays
    // negative, so this limit alone ends the run.
    platform::ResetNullFrameLimit();
    platform::ResetClockSleeps();
    game->Run("");
    const platform::ClockSleeps sleeps = platform::GetClockSleeps();
    unsetenv("VOST_NULL_FRAMES");
    platform::ResetNullFrameLimit();
    EXPECT_EQ(game->beginFrames, 3);
    // Three frames, but only the first two are followed by a wait.
    EXPECT_EQ(sleeps.calls, 2);
}

} // namespace
