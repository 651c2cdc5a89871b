// EndingSequence: the scene after the last level exit (per frame; after
// 1.5 s the first skip press ends it). A dark lead-in of 1.5 s, the story
// scenes of "Ending.vdd" (each typed at 32 characters a second: fade-in
// 0.625 s, typing, 2.5 s hold, 0.625 s fade-out, 0.375 s dark), then 2.8 s
// of "TheEnd". A speedrun-mode run shows its time and unlocks the speedrun
// achievements. Its End (not interrupted) writes the checkpoint from which
// a new run starts with the progress kept; any End returns to the title
// menu with the credits on top, but not while the program shuts down. An
// ending the attract mode's demonstration reaches ends the demonstration and
// writes nothing; the attract mode's own end gives the title back. Runs as
// "Ending Sequence".
// The pictures show on an IntroCard; "CutsceneTune" ("bigdeal.vm2") starts
// with it and plays on under the title and the credits.
#pragma once

#include "foundation/Handle.h"
#include "foundation/VArray.h"
#include "foundation/VString.h"
#include "game/flow/StoryScenes.h"
#include "shell/VTimedSequence.h"

#include <cstdint>

class IntroCard;

class EndingSequence : public VTimedSequence
{
public:
    static constexpr const char* kName = "Ending Sequence";
    static constexpr float kLeadIn = 1.5f;
    static constexpr float kTheEnd = 0.65f + 1.5f + 0.65f;
    static constexpr float kSpeedierLimit = 1800.0f;

    EndingSequence();

    void Begin() override;
    void End(bool interrupted) override;
    bool Update(float time, float delta) override;

    // The camera-effects amount: 0 at the start, 1 from 0.625 s.
    void GetEffectsFade(float& amount) const;

    // "mm:ss.cc" with every whole hour and day counted into the minutes.
    static VString FormatRunTime(float seconds);
    // The achievements a speedrun-mode run of that time unlocks.
    static VArray<VString> SpeedrunAchievements(float runTime);
    // The story scenes of "Ending.vdd" (none when it is missing).
    const StoryScenes& GetScenes() const { return mScenes; }
    bool IsSpeedrun() const { return mSpeedrun; }
    float GetRunTime() const { return mRunTime; }
    // The time line while the ending runs (empty outside speedrun mode).
    const VString& GetTimeLine() const { return mTimeLine; }

private:
    void WriteNewRunCheckpoint();

    bool mSpeedrun = false;
    bool mDemonstration = false;
    float mRunTime = 0.0f;
    StoryScenes mScenes;
    VString mTimeLine;
    Handle mStaged;
    int32_t mCurrentScene = -1;
    IntroCard* mCard = nullptr;
};
