// DeathSequence: the player's death (1.15 s, per fixed step, not
// skippable); the picture fades out over its last 0.65 s. Its End (not
// interrupted) decides: with lives left, or god mode forbidding the game
// over, a retry title card that reloads the death checkpoint and carries
// the rollover records over it; otherwise the game-over card. Nothing
// follows an End during shutdown. A death during the attract mode stops
// its playback, which ends the mode. Runs as "Death and Dying".
#pragma once

#include "foundation/Handle.h"
#include "foundation/SaveRecord.h"
#include "foundation/VMap.h"
#include "shell/VTimedSequence.h"

#include <cstdint>

class DeathSequence : public VTimedSequence
{
public:
    static constexpr const char* kName = "Death and Dying";
    static constexpr float kDuration = 1.15f;
    static constexpr float kFadeStart = 0.5f;

    explicit DeathSequence(Handle dying);

    void Begin() override;
    void End(bool interrupted) override;
    bool Update(float time, float delta) override;

    // The records a retry carries: every working-set record with a
    // "Rollover" child and the current state of every live entity with a
    // rollover component, each without the children its "Exception"
    // entries name.
    static VMap<uint32_t, SaveRecord> CollectRollover();
    // A record as carried: the children its exceptions name removed.
    static SaveRecord WithoutExceptions(const SaveRecord& record);

private:
    Handle mDying;
};
