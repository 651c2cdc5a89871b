// BossIntroSequence ("The Boss Intro"): a boss's entrance. The game slows to
// a tenth of its speed while the camera swings to the boss, the boss's name
// and subtitle show over a title card, then the game speeds up again and the
// camera returns to the player. Started by the command "bossintro".
//
// Timeline of the time-scale factor "BossIntroTimeDilation": 1.0 until
// 0.35 s, down to 0.1 by 1.6 s, 0.1 until 7.6 s, back to 1.0 by 8.85 s. It
// runs in the frame-start pass with the real frame time, so the slow-down it
// makes does not slow its own clock. Its End, and its destruction, put the
// factor back to 1.0, so the game never stays slowed.
#pragma once

#include "foundation/Handle.h"
#include "foundation/VString.h"
#include "shell/VTimedSequence.h"

class BossIntroSequence : public VTimedSequence
{
public:
    static constexpr const char* kKey = "The Boss Intro";
    static constexpr const char* kDilationKey = "BossIntroTimeDilation";
    static constexpr const char* kCardDefinition = "BossIntro.vdd";
    static constexpr float kDuration = 8.85f;

    BossIntroSequence(Handle boss, float titleOffsetY);
    ~BossIntroSequence() override;

    void Begin() override;
    void End(bool interrupted) override;
    bool Update(float time, float delta) override;

    // The factor for an elapsed time.
    static float DilationAt(float elapsed);

    Handle GetBoss() const { return mBoss; }
    Handle GetTitleCard() const { return mTitleCard; }
    const VString& GetTitleLine() const { return mTitle; }
    const VString& GetSubtitleLine() const { return mSubtitle; }
    float GetTitleOffsetY() const { return mTitleOffsetY; }

private:
    void SetDilation(float factor) const;
    void StepCameraToward(Handle target) const;
    void SetCardVisible(bool visible) const;
    void DrawLines() const;

    Handle mBoss;
    Handle mTitleCard;
    VString mSubtitle;
    VString mTitle;
    float mTitleOffsetY = 0.0f;
};
