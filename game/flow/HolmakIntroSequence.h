// HolmakIntroSequence: the game's opening story, the last start-up screen
// and the title menu's replay (per frame, blocking input; after the 1.5 s
// lead-in the first skip press ends it). The story scenes of "Intro.vdd"
// follow the lead-in, each picture fading in and out through the palette
// while its text types. From the start-up list the screen also fades in
// over the lead-in. Its End, skipped or not, returns the palette to full
// brightness and starts what follows (the title menu). Runs as "Holmak
// Intro Sequence". The pictures show on an IntroCard; "CutsceneTune" ("maj7.vm2")
// plays while it runs.
#pragma once

#include "game/flow/StoryScenes.h"
#include "shell/VIntroSplashCinematic.h"

#include <cstdint>

class IntroCard;

class HolmakIntroSequence : public VIntroSplashCinematic
{
public:
    static constexpr const char* kName = "Holmak Intro Sequence";
    static constexpr const char* kDocument = "Intro.vdd";

    explicit HolmakIntroSequence(bool fadeIn);

    void Begin() override;
    void End(bool interrupted) override;
    bool Update(float time, float delta) override;

    const StoryScenes& GetScenes() const { return mScenes; }
    int32_t GetCurrentScene() const { return mCurrentScene; }
    // The characters of the current scene's text typed so far.
    int32_t GetShownCharacters() const { return mShown; }

private:
    StoryScenes mScenes;
    int32_t mCurrentScene = -1;
    int32_t mShown = 0;
    bool mFadeIn = false;
    IntroCard* mCard = nullptr;
};
