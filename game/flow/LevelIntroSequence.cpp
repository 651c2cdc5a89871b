// The level intro's fade-in, room spawn and checkpoint.
#include "game/flow/LevelIntroSequence.h"

#include "game/application/HolmakComponentHooks.h"
#include "game/application/HolmakGame.h"
#include "game/flow/SceneStaging.h"


// Drives the fade level from 1 to 0 on the sequence clock, so 0.325 s of 0.65 s gives 0.5, and
// does its real work in End. There the fade is cleared first, then the room is spawned, the player
// shown and the checkpoint written, in that order.
LevelIntroSequence::LevelIntroSequence()
{
    updateMask = kFixedStep;
    skipDelay = -1.0f;
    blocksInput = false;
    priority = 0;
    nameId = HashedString::FromText(kName);
    duration = kDuration;
}

void LevelIntroSequence::Begin()
{
    VTimedSequence::Begin();
    duration = kDuration;
    scenestaging::SetFade(1.0f);
}

bool LevelIntroSequence::Update(float time, float delta)
{
    const bool running = VTimedSequence::Update(time, delta);
    scenestaging::SetFade(1.0f - scenestaging::Clamp01(elapsed / duration));
    return running;
}

void LevelIntroSequence::End(bool interrupted)
{
    VTimedSequence::End(interrupted);
    scenestaging::SetFade(0.0f);
    // Tested after the fade is cleared, so stopping here still leaves the picture visible.
    if (!scenestaging::CanContinue())
    {
        return;
    }
    HolmakGame* game = scenestaging::Game();
    const HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
    // The hook is optional: without it the player is still shown and the checkpoint written.
    if (hooks.spawnRoomEntities != nullptr)
    {
        hooks.spawnRoomEntities(*game, false);
    }
    scenestaging::ShowPlayer(true);
    scenestaging::WriteCheckpoint("SAVING: Spawning / backup checkpoint save");
}
