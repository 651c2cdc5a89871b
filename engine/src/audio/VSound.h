// VSound: what callers play, stop and set the volume and pan of. Every sound
// has one source (owned) and belongs to at most one group (not owned).
// Kinds: VStaticSound (in memory, one play object per start), VSoundPlay
// (one playing copy) and the streamed voices (VStreamVoice).
#pragma once

#include <cstdint>

class VSoundGroup;
class VSoundSource;
class VStreamVoice;

class VSound
{
public:
    VSound() = default;
    VSound(const VSound&) = delete;
    VSound& operator=(const VSound&) = delete;

    // Leaves its group and deletes its source.
    virtual ~VSound();

    // The play handle (a new play object, or the sound itself) or null.
    virtual VSound* Play(bool loop);
    virtual void Stop();
    // Stops and rewinds.
    virtual void Reset();
    virtual void Update();
    virtual void SetVolume(float gain);
    virtual void ApplyVolume();
    virtual void SetPan(float pan);
    virtual void ApplyPan();
    virtual void SendEffect(uint32_t word);
    virtual VStreamVoice* GetStreamVoice();
    // Master volume x the group's volume (1 without a group).
    virtual float GetGroupGain() const;
    virtual void Lock();
    virtual void Unlock();

    // Joins a group (leaving the previous one); null leaves.
    void JoinGroup(VSoundGroup* newGroup);

    VSoundGroup* group = nullptr;
    VSoundSource* source = nullptr;
};
