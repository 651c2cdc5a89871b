// The null backend's sound device: the software mixer on a virtual clock.
//
// Nothing plays by itself: Advance mixes the next frames, moves every playing
// buffer's cursors and keeps the output, so tests read back exact samples.
// Tests can make the next open or buffer creations fail and read counters.
#pragma once

#include "platform/Sound.h"
#include "platform/SoundMixer.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace platform
{

class NullSoundDevice : public SoundDevice
{
public:
    NullSoundDevice(int rate, int channels);
    ~NullSoundDevice() override;

    std::unique_ptr<SoundBuffer> CreateBuffer(const SoundBufferDesc& desc) override;
    std::unique_ptr<SoundBuffer> DuplicateBuffer(const SoundBuffer& original) override;
    int GetMixRate() const override { return mMixer.GetRate(); }
    int GetMixChannels() const override { return mMixer.GetChannels(); }
    void SetFocused(bool focused) override;

    // --- test controls ---
    // Mixes the next frames and appends them to the kept output.
    void Advance(uint32_t frames);
    // The kept output, interleaved (left, right).
    std::vector<int16_t> GetOutput() const;
    void ClearOutput();
    int GetLiveBufferCount() const { return mMixer.GetBufferCount(); }
    int GetCreatedBufferCount() const { return mCreated; }
    int GetDuplicatedBufferCount() const { return mDuplicated; }
    bool IsFocused() const { return mFocused; }
    // The next n buffer creations (and duplications) fail.
    void FailNextBuffers(int n) { mFailBuffers = n; }

private:
    SoundMixer mMixer;
    mutable std::mutex mOutputLock;
    std::vector<int16_t> mOutput;
    int mCreated = 0;
    int mDuplicated = 0;
    int mFailBuffers = 0;
    bool mFocused = true;
};

// The most recently opened null device still alive, or null.
NullSoundDevice* GetNullSoundDevice();
// The next OpenSoundDevice of the null backend fails.
void FailNextNullSoundOpen();
// Rate of null devices opened from now on (44100 by default).
void SetNullSoundRate(int rate);

} // namespace platform
