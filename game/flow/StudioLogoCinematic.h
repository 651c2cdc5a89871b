// StudioLogoCinematic: the studio's laser-grid mark, the second start-up
// screen (5 s per frame, blocking input; one skip press ends it from the
// first frame). A mark m of its clock stands for 0.2 + 4.75 m seconds. The
// screen fades in to 0.4375 s, where the sting plays once, and out from
// 4.7125 s; the mark zooms in over the first half and blends its three
// looks by the zoom. Its End always gives the screen fade back (1) and
// starts the next start-up screen.
//
// The six layers belong to the game's render set-up; this class keeps the
// clock, the sting, the screen fade and the values the layers read.
#pragma once

#include "shell/VIntroSplashCinematic.h"

class StudioLogoCinematic : public VIntroSplashCinematic
{
public:
    static constexpr float kDuration = 5.0f;
    static constexpr float kStingAt = 0.4375f;
    static constexpr const char* kStingFile = "fts4.wav";
    static HashedString GetStingId();

    struct Weights
    {
        float w1 = 0.0f;
        float w2 = 0.0f;
        float w3 = 0.0f;
    };
    struct AspectScale
    {
        float sx = 1.0f;
        float sy = 1.0f;
    };

    StudioLogoCinematic();

    void Begin() override;
    void End(bool interrupted) override;
    bool Update(float time, float delta) override;

    // p: the clock's progress from 0.2 s over 4.75 s.
    static float ProgressAt(float t);
    // The zoom's progress over the first half.
    static float ZoomAt(float t);
    // The mark's three looks at time t.
    static Weights WeightsAt(float t);
    // A square picture kept at full height, or at three quarters of the
    // width on screens narrower than 4:3.
    static AspectScale AspectScaleOf(float aspect);
    // The screen fade at time t (0 dark, 1 shown).
    static float ScreenFadeAt(float t);

    bool StingPlayed() const { return mStingPlayed; }

private:
    bool mStingPlayed = false;
    bool mStingLoaded = false;
};
