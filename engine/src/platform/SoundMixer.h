// The software mixer behind both sound backends. Internal to the platform layer.
//
// Buffers keep their bytes (shared with their duplicates), cursors and gains
// under the mixer's one lock; Mix adds every playing buffer into an
// interleaved 16-bit output at the mixer's rate, converting rates by linear
// interpolation, and moves each buffer's play cursor by what it consumed.
// Lock hands out a copy of the region and Unlock writes it back under the
// lock, so the mixing thread never reads bytes while a caller writes them.
#pragma once

#include "platform/Sound.h"

#include <cstdint>
#include <memory>

namespace platform
{

class SoundMixer
{
public:
    SoundMixer(int rate, int channels);
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    std::unique_ptr<SoundBuffer> CreateBuffer(const SoundBufferDesc& desc);
    std::unique_ptr<SoundBuffer> DuplicateBuffer(const SoundBuffer& original);

    // Writes frames x channels samples (never fewer).
    void Mix(int16_t* out, uint32_t frames);

    int GetRate() const { return mRate; }
    int GetChannels() const { return mChannels; }
    void SetFocused(bool focused);
    // Buffers alive now.
    int GetBufferCount() const;

    struct Core;

private:
    std::shared_ptr<Core> mCore;
    int mRate;
    int mChannels;
};

// A hundredths-of-a-decibel value as a linear factor (-10000 and below give 0).
float HundredthsDbToFactor(int32_t hundredthsDb);

} // namespace platform
