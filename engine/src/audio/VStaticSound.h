// VStaticSound: a sound held whole in its source's buffer. Every Play starts
// a VSoundPlay on a duplicate of that buffer, at most one per 0.05 s of the
// engine's frame timer; Update drops the plays that have ended.
#pragma once

#include "audio/VSound.h"
#include "foundation/VArray.h"

class VSoundPlay;

class VStaticSound : public VSound
{
public:
    ~VStaticSound() override;

    // A new play, or null inside the throttle or when the device refuses.
    VSound* Play(bool loop) override;
    void Stop() override;
    // Ends and deletes every play.
    void Reset() override;
    void Update() override;
    void SetVolume(float gain) override;
    void ApplyVolume() override;
    void SetPan(float newPan) override;
    void ApplyPan() override;
    void SendEffect(uint32_t word) override;
    virtual bool CanPlay();

    float lastPlayTime = -1.0f;
    VArray<VSoundPlay*> plays;
    float volume = 1.0f;
    float pan = 0.0f;
};
