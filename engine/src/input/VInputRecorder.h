// VInputRecorder: records the player's input at a fixed step and plays it
// back. While it records or plays, the run loop steps the game at its step.
#pragma once

#include <cstdint>

class VInputRecorder
{
public:
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kRecording = 1;
    static constexpr int32_t kPlaying = 2;

    // The recorder, created on first use; null while the program is exiting
    // and none exists.
    static VInputRecorder* GetInstance();
    static VInputRecorder* GetExisting();
    static void DestroyInstance();

    // Idle -> recording -> idle; does nothing while playing.
    void ToggleRecording();
    // Idle -> playing -> idle; does nothing while recording.
    void TogglePlayback();

    bool IsActive() const { return state == kRecording || state == kPlaying; }

    int32_t state = kIdle;
    int32_t startCountdown = 0; // frames before the recording's first step
    float step = 0.0f;          // recording step length, seconds

    VInputRecorder(const VInputRecorder&) = delete;
    VInputRecorder& operator=(const VInputRecorder&) = delete;

private:
    VInputRecorder() = default;
    ~VInputRecorder() = default;
};
