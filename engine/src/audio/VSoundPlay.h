// VSoundPlay: one playing copy of a static sound, on its own duplicate of
// the sound's buffer. It has no group and no source of its own.
#pragma once

#include "audio/VSound.h"
#include "platform/Sound.h"

#include <memory>

class VStaticSound;

class VSoundPlay : public VSound
{
public:
    VSoundPlay(VStaticSound* owner, std::unique_ptr<platform::SoundBuffer> duplicate);
    ~VSoundPlay() override;

    VSound* Play(bool loop) override;
    void Stop() override;
    void Reset() override;
    void SetVolume(float gain) override;
    void ApplyVolume() override;
    void SetPan(float pan) override;
    void ApplyPan() override;
    virtual bool IsPlay() const { return true; }
    // False once it has played out (or its buffer was released).
    bool IsPlaying() const;

    VStaticSound* owner;
    std::unique_ptr<platform::SoundBuffer> buffer;
    float volume = 1.0f;
    float pan = 0.0f;
};
