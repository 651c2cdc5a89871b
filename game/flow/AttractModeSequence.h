// AttractModeSequence: the game playing itself on the title. Begin resets
// the game, loads the demonstration save "<name>.vsd" and the input
// recording "<name>.vir" and starts playback anew (a playback still running
// is stopped first); the room spawns after the 0.65 s fade-in. The mode
// ends 0.65 s after the recording stops, or at the first skip press after
// 0.65 s; its End stops playback whatever ended it, and a natural end ends
// the demonstration's death, level exit and ending scenes, resets the world
// and reopens the title menu. A death, a level exit or the ending stops the
// playback (their scenes do), and none of them reads or writes the slot.
//
// The name comes from outside and names files: only 1 to 32 letters,
// digits, "_" and "-" are taken; any other name never runs. Runs as
// "The Attract Mode".
#pragma once

#include "foundation/VString.h"
#include "shell/VTimedSequence.h"

class AttractModeSequence : public VTimedSequence
{
public:
    static constexpr const char* kName = "The Attract Mode";
    static constexpr float kFade = 0.65f;
    static constexpr int32_t kMaxNameLength = 32;

    explicit AttractModeSequence(const VString& recordingName);

    void Begin() override;
    void End(bool interrupted) override;
    bool Update(float time, float delta) override;
    bool IsRunnable() const override;

    // A name the mode may use for its files.
    static bool IsValidName(const VString& name);
    // The prompt blinks: hidden for the quarter of each period around its peak.
    static bool PromptVisible(float elapsed);
    // The fade level at elapsed e of a mode lasting duration (negative: open).
    static float FadeAt(float e, float duration);

    bool IsSpawnPending() const { return mSpawnPending; }
    const VString& GetRecordingName() const { return mRecordingName; }

private:
    VString mRecordingName;
    bool mValid = false;
    bool mSpawnPending = true;
};
