// Shared set-up of the shell tests: a frozen null clock, a game object that
// counts its steps, and the teardown of every singleton the loop creates.
#pragma once

#include "engine/foundation/UserFolder.h"
#include "shell/VBaseGame.h"

#include <cstdint>

namespace shelltest
{

constexpr int64_t kTicks = 1000000000;

inline int64_t Seconds(double s)
{
    return static_cast<int64_t>(s * static_cast<double>(kTicks));
}

// Counts the steps the loop calls and can stop the loop after a number of frames.
class CountingGame : public VBaseGame
{
public:
    void BeginFrame() override;
    void FixedTick() override;
    void Update() override;
    void Render() override;
    void Exiting() override;
    void Shutdown() override;
    bool PumpMessages() override;
    void OnPause(bool paused) override;
    void OnStartupThrottleReached() override;
    // Keeps the frame rates a test set before Run through the registration
    // of the variables, which would otherwise reset them to the defaults.
    void registerConfigVars() override;

    // Seconds the clock moves before each frame.
    double frameSeconds = 1.0 / 60.0;
    // After this many frames a quit message is posted (negative: never).
    int32_t quitAfterFrames = -1;

    int32_t pumps = 0;
    int32_t beginFrames = 0;
    int32_t fixedTicks = 0;
    int32_t updates = 0;
    int32_t renders = 0;
    int32_t exitings = 0;
    int32_t shutdowns = 0;
    int32_t throttleReached = 0;
    int32_t pauseOn = 0;
    int32_t pauseOff = 0;
    float lastFixedStepDelta = -1.0f;
    float lastInterpolated = -1.0f;
    float lastFixedTime = -1.0f;
};

// Freezes the clock, stores a new CountingGame as the application object;
// the destructor tears every singleton down again.
class ShellEnvironment
{
public:
    ShellEnvironment();
    ~ShellEnvironment();

    // Logs and settings the tests write stay out of the real documents folder.
    foundationtest::UserFolder userFolder;
    CountingGame* game = nullptr;
};

// Moves the clock by the seconds and runs one frame start.
void Frame(VBaseGame& game, double seconds);
// Runs frames until the start-up throttle is reached, then zeroes the timing
// (as init does), so a test starts from a clean accumulator.
void PassThrottle(VBaseGame& game);

} // namespace shelltest
