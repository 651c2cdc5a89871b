// The null backend's sound device.
#include "platform/null/NullSound.h"

#include <atomic>

namespace platform
{

namespace
{
// Wraps the software mixer so that sound moves on only when Advance is called, and keeps the mixed
// samples for reading back. OpenNullSoundDevice uses the failure flag and rate held here, and the
// constructor publishes the new device in gLatest for tests to find. These globals are atomic, and
// the kept output has its own lock.
std::atomic<NullSoundDevice*> gLatest{nullptr};
std::atomic<bool> gFailOpen{false};
std::atomic<int> gRate{44100};
} // namespace

NullSoundDevice::NullSoundDevice(int rate, int channels) : mMixer(rate, channels)
{
    gLatest.store(this);
}

NullSoundDevice::~NullSoundDevice()
{
    NullSoundDevice* self = this;
    // Clears the pointer only if it still names this device: when B was opened after A, destroying
    // A leaves B published.
    gLatest.compare_exchange_strong(self, nullptr);
}

std::unique_ptr<SoundBuffer> NullSoundDevice::CreateBuffer(const SoundBufferDesc& desc)
{
    if (mFailBuffers > 0)
    {
        // Creations and duplications draw on the same count, and a refused one never reaches the
        // mixer.
        --mFailBuffers;
        return nullptr;
    }
    auto buffer = mMixer.CreateBuffer(desc);
    mCreated += buffer != nullptr ? 1 : 0;
    return buffer;
}

std::unique_ptr<SoundBuffer> NullSoundDevice::DuplicateBuffer(const SoundBuffer& original)
{
    if (mFailBuffers > 0)
    {
        --mFailBuffers;
        return nullptr;
    }
    auto buffer = mMixer.DuplicateBuffer(original);
    mDuplicated += buffer != nullptr ? 1 : 0;
    return buffer;
}

void NullSoundDevice::SetFocused(bool focused)
{
    mFocused = focused;
    mMixer.SetFocused(focused);
}

void NullSoundDevice::Advance(uint32_t frames)
{
    // A frame holds one sample per channel, so 100 stereo frames need 200 samples.
    std::vector<int16_t> block(static_cast<size_t>(frames) * static_cast<size_t>(mMixer.GetChannels()));
    mMixer.Mix(block.data(), frames);
    std::lock_guard<std::mutex> guard(mOutputLock);
    mOutput.insert(mOutput.end(), block.begin(), block.end());
}

std::vector<int16_t> NullSoundDevice::GetOutput() const
{
    std::lock_guard<std::mutex> guard(mOutputLock);
    return mOutput;
}

void NullSoundDevice::ClearOutput()
{
    std::lock_guard<std::mutex> guard(mOutputLock);
    mOutput.clear();
}

NullSoundDevice* GetNullSoundDevice()
{
    return gLatest.load();
}

void FailNextNullSoundOpen()
{
    gFailOpen.store(true);
}

void SetNullSoundRate(int rate)
{
    gRate.store(rate);
}

std::unique_ptr<SoundDevice> OpenNullSoundDevice()
{
    // Reading and clearing in one step makes a single open fail.
    if (gFailOpen.exchange(false))
    {
        return nullptr;
    }
    return std::make_unique<NullSoundDevice>(gRate.load(), 2);
}

} // namespace platform
