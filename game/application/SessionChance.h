// SessionChance: the game's draws of chance that no entity stream of its own
// serves (a dropped pickup's scatter, an effect placed at random in a box).
//
// They come from the stream "Chance" of the world loot entity, which its
// definition seeds from the session seed; that entity is saved with the
// game, so a run from a save (an attract playback among them) draws the same
// numbers as the run that made the save. Gameplay never draws from the C
// library's generator, which only pictures use. Without a world loot entity
// or its stream there is nothing to draw from and every draw is 0. Main
// thread only.
#pragma once

#include <cstdint>

class SessionChance
{
public:
    static constexpr const char* kStream = "Chance";

    // 0..32767, the range the C library's generator gives on every platform.
    static int32_t Draw15();
};
