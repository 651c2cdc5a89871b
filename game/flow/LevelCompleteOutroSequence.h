// LevelCompleteOutroSequence: the fade-out at a level exit (0.65 s, per
// fixed step, not skippable). Begin unlocks the level's achievement; the
// End (not interrupted) keeps only the permanent entities' records, sets
// the level's split once, moves the world to the exit's map, places the
// player and either writes the checkpoint and starts the next title card
// or, at the final exit, starts the ending (no checkpoint there). A map that is none of the six
// levels has index -1: no achievement, no split. An exit the attract mode's
// demonstration reaches ends the demonstration: its End then touches
// neither the world nor the slot's saves. Runs as "Level Complete Outro".
#pragma once

#include "foundation/HashedString.h"
#include "shell/VTimedSequence.h"

#include <cstdint>

class LevelCompleteOutroSequence : public VTimedSequence
{
public:
    static constexpr const char* kName = "Level Complete Outro";
    static constexpr float kDuration = 0.65f;

    LevelCompleteOutroSequence(HashedString exitMapId, bool isFinalExit);

    void Begin() override;
    void End(bool interrupted) override;
    bool Update(float time, float delta) override;

    // 0 ("Cardamom") to 5 ("Fennel"), -1 for any other map.
    static int32_t LevelIndexOf(HashedString map);
    int32_t GetLevelIndex() const { return mLevelIndex; }

private:
    HashedString mExitMapId;
    bool mIsFinalExit = false;
    int32_t mLevelIndex = -1;
    bool mDemonstration = false;
};
