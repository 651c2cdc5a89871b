// VIntroSplashCinematic: one screen of the start-up chain (a logo, the game's
// intro) or the short black gap between two of them.
//
// Every screen and gap runs under the one key "Intro Splash Cinematic", so
// only one of them runs at a time. When one ends, for whatever reason, it
// starts the next entry of the base game's start-up queue; after the last
// one it opens the title menu, or shows the world at once in forced quick
// start. Subclasses set their own duration and call End of this class last.
#pragma once

#include "shell/VTimedSequence.h"

class VIntroSplashCinematic : public VTimedSequence
{
public:
    // The key every screen and gap shares.
    static HashedString GetKey();

    // A screen: no duration of its own (subclasses set it); one press of a
    // skip action skips it.
    VIntroSplashCinematic();
    // A gap: 0.15 s of nothing that cannot be skipped and blocks input.
    struct Gap
    {
    };
    explicit VIntroSplashCinematic(Gap);

    void Begin() override;
    void End(bool interrupted) override;
};
