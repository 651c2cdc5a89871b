// LevelIntroSequence: after the title card, the room fades in (0.65 s, per
// fixed step, not skippable). Its End, even when interrupted, clears the
// fade, spawns the room, shows the player and writes the checkpoint save;
// an End while the program shuts down, or without a player, only clears
// the fade (there is no game left to save). Runs as "Level Intro".
#pragma once

#include "shell/VTimedSequence.h"

class LevelIntroSequence : public VTimedSequence
{
public:
    static constexpr const char* kName = "Level Intro";
    static constexpr float kDuration = 0.65f;

    LevelIntroSequence();

    void Begin() override;
    void End(bool interrupted) override;
    bool Update(float time, float delta) override;
};
