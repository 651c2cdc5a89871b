// The run loop's frame timing: what the frame start measures, how game time
// is cut into fixed steps, and the frame-rate settings it was cut by.
#pragma once

#include <cstdint>

// The frame timing state, seconds unless said otherwise (32-bit floats).
struct VFrameTiming
{
    float trueAbsoluteTime = 0.0f; // since gTimer was last started
    float trueFrameDelta = 0.0f;   // measured since the previous frame
    float unscaledTotalTime = 0.0f;
    float frameDelta = 0.0f; // the frame-start pass's delta
    float scaledTotalTime = 0.0f;
    float scaledFrameDelta = 0.0f; // the frame-end pass's delta
    float fixedTime = 0.0f;        // sum of the fixed steps run so far
    float stepDelta = 0.0f;        // length of each fixed step this frame
    float stepAccumulator = 0.0f;  // game time not yet cut into steps
    float stepFraction = 0.0f;     // accumulator / step length
    int32_t stepCount = 0;         // fixed steps to run this frame
    float gameDelta = 0.0f;
    float interpolatedTime = 0.0f;
    float fixedEngineFrameTime = 0.0f; // 1 / FixedEngineFPS, or 0
    float fixedGameStep = 0.0f;        // 1 / FixedGameFPS, or 0
    float maxGameDelta = 0.0f;         // 1 / MinGameFPS, or 0
    float recordingStep = 0.0f;        // 1 / RecGameFPS, or 0
};
