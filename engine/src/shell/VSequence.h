// VSequence: a staged piece of game flow (an intro, a fade, a cut-scene) that
// runs over several frames, owned by VSequenceMgr once handed to it.
//
// The manager begins it when it is accepted, updates it in the loop passes of
// updateMask, and ends and destroys it after the Update that leaves done set.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VString.h"
#include "shell/VLocStringRef.h"

#include <cstdint>

class VSequence
{
public:
    // Loop passes of updateMask.
    static constexpr uint8_t kFrameStart = 1;
    static constexpr uint8_t kFixedStep = 2;
    static constexpr uint8_t kFrameEnd = 4;

    VSequence() = default;
    VSequence(const VSequence&) = default;
    VSequence& operator=(const VSequence&) = default;
    virtual ~VSequence();

    virtual void Begin();
    // interrupted: false when it finished by itself or IsRunnable refused it;
    // true when it was removed, cleared or destroyed with the manager.
    virtual void End(bool interrupted);
    // Whether it still runs; the manager reads done instead.
    virtual bool Update(float time, float delta);
    virtual float GetElapsed() const;
    // Asked once right after Begin; false ends and destroys it at once.
    virtual bool IsRunnable() const;

    bool done = false;
    // While any running sequence has it set, blockable input reads idle.
    bool blocksInput = false;
    // Elapsed seconds after which the player may skip; negative: never.
    float skipDelay = -1.0f;
    uint8_t updateMask = kFixedStep;
    // Above 0: the first skip press only shows the prompt this long and a
    // second press within it skips.
    float skipConfirmWindow = -1.0f;
    // Remaining display time of the skip prompt; <= 0: not shown.
    float promptTimer = -1.0f;
    // The key used when it is added without one.
    HashedString nameId;
    // The priority used when it is added with a negative one.
    int32_t priority = -1;
    VLocStringRef promptBinding;
    VString promptText;
};
