// GameOverCardSequence: the game-over card (2.8 s, per frame, not
// skippable): staged like the title card, it fades in and out, then
// spends the last life, writes the checkpoint that marks the game over,
// resets the world and opens the title menu, interrupted or not. An End
// during shutdown or without a player only gives back the HUD and the
// fade. Runs as "Game Over Card".
#pragma once

#include "foundation/Handle.h"
#include "shell/VTimedSequence.h"

class GameOverCardSequence : public VTimedSequence
{
public:
    static constexpr const char* kName = "Game Over Card";
    static constexpr float kDuration = 2.8f;

    GameOverCardSequence();

    void Begin() override;
    void End(bool interrupted) override;
    bool Update(float time, float delta) override;

    // The camera-effects amount while the card runs: the fade-out from
    // 2.15 s; before that the amount stays as it is.
    void GetEffectsFade(float& amount) const;

private:
    Handle mStaged;
};
