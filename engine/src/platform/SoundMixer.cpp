// The software mixer: buffers, cursors and the mix.
#include "platform/SoundMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform
{

// Mixes any number of PCM buffers into one 16-bit output stream. A MixerBuffer enters its raw
// pointer in the shared Core when built and removes it when destroyed; SoundMixer::Mix walks that
// list, and each playing buffer adds its samples to a float accumulator and moves its own cursor.
// The Core's mutex guards the list, the focus flag, the sample bytes and the playback state, so
// control calls and mixing exclude each other. Buffers share ownership of the Core and may
// therefore outlive the mixer.
bool SoundFormat::IsValid() const
{
    return (channels == 1 || channels == 2) && (bits == 8 || bits == 16) && rate >= 1000 && rate <= 192000;
}

// Amplitude factor is 10^(dB/20), hence the division by 2000 for hundredths: -2000 gives 0.1 and
// -600 about 0.5. The floor returns exact zero, where the formula would still leave 0.00001.
float HundredthsDbToFactor(int32_t hundredthsDb)
{
    if (hundredthsDb <= kSoundVolumeMin)
    {
        return 0.0f;
    }
    if (hundredthsDb >= 0)
    {
        return 1.0f;
    }
    return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

namespace
{
class MixerBuffer;
} // namespace

// rate is set by the SoundMixer constructor before a buffer can exist, so buffers read it without
// the lock.
struct SoundMixer::Core
{
    std::mutex lock;
    std::vector<MixerBuffer*> buffers;
    bool focused = true;
    int rate = 44100;
};

namespace
{

// One whole source frame in 32.32 fixed point. Positions are a frame index plus a fraction below
// this value, so long playback gathers no floating-point drift.
constexpr uint64_t kFracOne = uint64_t(1) << 32;

class MixerBuffer : public SoundBuffer
{
public:
    MixerBuffer(std::shared_ptr<SoundMixer::Core> core, const SoundBufferDesc& desc,
                std::shared_ptr<std::vector<uint8_t>> data)
        : mCore(std::move(core)), mData(std::move(data)), mFormat(desc.format), mGlobalFocus(desc.globalFocus)
    {
        mSize = static_cast<uint32_t>(mData->size());
        mBlock = static_cast<uint32_t>(mFormat.BlockAlign());
        mFrames = mSize / mBlock;
        // The write cursor leads by about 10 ms, capped at half the buffer: 44100 Hz 16-bit stereo
        // gives 441 frames of 4 bytes, 1764 bytes. A one-frame buffer gets no lead.
        const uint32_t leadFrames = std::max<uint32_t>(1, static_cast<uint32_t>(mFormat.rate) / 100);
        mLead = std::min(leadFrames, mFrames / 2) * mBlock;
        // Source frames consumed per output frame: 22050 Hz into a 44100 Hz mix steps by half a
        // frame, 2^31.
        mStep = (static_cast<uint64_t>(mFormat.rate) << 32) / static_cast<uint64_t>(mCore->rate);
        // Registration comes last because a mix on another thread may use the buffer as soon as it
        // is listed.
        std::lock_guard<std::mutex> guard(mCore->lock);
        mCore->buffers.push_back(this);
    }

    ~MixerBuffer() override
    {
        // Taking the lock makes destruction wait for a running mix, which then never meets a
        // dangling pointer.
        std::lock_guard<std::mutex> guard(mCore->lock);
        auto& list = mCore->buffers;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }

    const SoundFormat& GetFormat() const override { return mFormat; }
    uint32_t GetSize() const override { return mSize; }
    const std::shared_ptr<std::vector<uint8_t>>& GetData() const { return mData; }
    bool GetGlobalFocus() const { return mGlobalFocus; }

    bool Lock(uint32_t offset, uint32_t bytes, bool whole, SoundRegion& out) override
    {
        out = SoundRegion{};
        if (whole)
        {
            offset = 0;
            bytes = mSize;
        }
        if (mLocked || offset >= mSize || bytes == 0 || bytes > mSize)
        {
            return false;
        }
        // A region past the end wraps: with 1000 bytes, offset 900 and length 300 give 100 bytes
        // at 900 and 200 from byte 0. Both parts lie back to back in mStaging.
        const uint32_t first = std::min(bytes, mSize - offset);
        const uint32_t second = bytes - first;
        mStaging.resize(bytes);
        {
            std::lock_guard<std::mutex> guard(mCore->lock);
            std::memcpy(mStaging.data(), mData->data() + offset, first);
            if (second > 0)
            {
                std::memcpy(mStaging.data() + first, mData->data(), second);
            }
        }
        mLocked = true;
        mLockOffset = offset;
        out.part1 = mStaging.data();
        out.bytes1 = first;
        if (second > 0)
        {
            out.part2 = mStaging.data() + first;
            out.bytes2 = second;
        }
        return true;
    }

    bool Unlock(const SoundRegion& region) override
    {
        // The pointers must be those of the current lock. A mismatch returns before mLocked is
        // cleared, so the right region can still be unlocked afterwards.
        if (!mLocked || region.part1 != mStaging.data() || region.bytes1 + region.bytes2 > mStaging.size() ||
            (region.part2 != nullptr && region.part2 != mStaging.data() + region.bytes1))
        {
            return false;
        }
        mLocked = false;
        std::lock_guard<std::mutex> guard(mCore->lock);
        std::memcpy(mData->data() + mLockOffset, mStaging.data(), region.bytes1);
        if (region.part2 != nullptr)
        {
            std::memcpy(mData->data(), mStaging.data() + region.bytes1, region.bytes2);
        }
        return true;
    }

    bool Play(bool looping) override
    {
        std::lock_guard<std::mutex> guard(mCore->lock);
        mPlaying = true;
        mLooping = looping;
        return true;
    }

    bool Stop() override
    {
        std::lock_guard<std::mutex> guard(mCore->lock);
        mPlaying = false;
        return true;
    }

    bool GetStatus(SoundStatus& out) const override
    {
        std::lock_guard<std::mutex> guard(mCore->lock);
        out.playing = mPlaying;
        // mLooping keeps its value after a stop, so it is reported only together with playing.
        out.looping = mPlaying && mLooping;
        return true;
    }

    bool GetCurrentPosition(uint32_t& play, uint32_t& write) const override
    {
        std::lock_guard<std::mutex> guard(mCore->lock);
        play = mFrame * mBlock;
        write = mPlaying ? (play + mLead) % mSize : play;
        return true;
    }

    bool SetCurrentPosition(uint32_t position) override
    {
        if (position >= mSize)
        {
            return false;
        }
        std::lock_guard<std::mutex> guard(mCore->lock);
        // Integer division rounds down to a whole frame: position 10 with 4-byte blocks lands on
        // frame 2, byte 8.
        mFrame = position / mBlock;
        mFrac = 0;
        return true;
    }

    bool SetVolume(int32_t hundredthsDb) override
    {
        if (hundredthsDb < kSoundVolumeMin)
        {
            return false;
        }
        std::lock_guard<std::mutex> guard(mCore->lock);
        // Values above full volume are clamped and accepted, while those below the minimum were
        // refused above.
        mVolume = std::min(hundredthsDb, kSoundVolumeMax);
        UpdateGains();
        return true;
    }

    int32_t GetVolume() const override
    {
        std::lock_guard<std::mutex> guard(mCore->lock);
        return mVolume;
    }

    bool SetPan(int32_t hundredthsDb) override
    {
        if (hundredthsDb < kSoundPanLeft || hundredthsDb > kSoundPanRight)
        {
            return false;
        }
        std::lock_guard<std::mutex> guard(mCore->lock);
        mPan = hundredthsDb;
        UpdateGains();
        return true;
    }

    int32_t GetPan() const override
    {
        std::lock_guard<std::mutex> guard(mCore->lock);
        return mPan;
    }

    // Called with the core's lock held.
    void MixInto(float* acc, uint32_t frames, int outChannels, bool focused)
    {
        if (!mPlaying)
        {
            return;
        }
        // An unfocused buffer is mixed with zero gain instead of being skipped, so its cursor
        // keeps moving and it can still reach its end.
        const bool audible = focused || mGlobalFocus;
        const float left = audible ? mLeftGain : 0.0f;
        const float right = audible ? mRightGain : 0.0f;
        for (uint32_t i = 0; i < frames; ++i)
        {
            float l = 0.0f;
            float r = 0.0f;
            ReadFrame(mFrame, mFrac, l, r);
            if (outChannels == 2)
            {
                acc[i * 2] += l * left;
                acc[i * 2 + 1] += r * right;
            }
            else
            {
                acc[i] += (l * left + r * right) * 0.5f;
            }
            mFrac += mStep;
            // A loop, since a high source rate can pass several frames per output frame: 96000 Hz
            // into 44100 Hz advances about 2.18.
            while (mFrac >= kFracOne)
            {
                mFrac -= kFracOne;
                if (++mFrame >= mFrames)
                {
                    // The cursor returns to 0 before looping is checked, so a finished buffer
                    // rests at its start and the next Play begins there. The rest of acc is left
                    // as other buffers filled it.
                    mFrame = 0;
                    if (!mLooping)
                    {
                        mPlaying = false;
                        mFrac = 0;
                        return;
                    }
                }
            }
        }
    }

private:
    float Sample(uint32_t frame, int channel) const
    {
        const uint8_t* p = mData->data() + frame * mBlock;
        if (mFormat.bits == 8)
        {
            // Scales unsigned 8-bit to the 16-bit range: 128 becomes 0, 0 becomes -32768 and 255
            // becomes 32512.
            return static_cast<float>((static_cast<int>(p[channel]) - 128) * 256);
        }
        const uint8_t* s = p + channel * 2;
        return static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(s[0] | (s[1] << 8))));
    }

    void ReadFrame(uint32_t frame, uint64_t frac, float& l, float& r) const
    {
        // For mono this is channel 0 again, so both sides get the same sample.
        const int lastChannel = mFormat.channels - 1;
        l = Sample(frame, 0);
        r = Sample(frame, lastChannel);
        if (frac == 0)
        {
            return;
        }
        // The frame after the last is the first one when looping, silence otherwise.
        float nl = 0.0f;
        float nr = 0.0f;
        const uint32_t next = frame + 1;
        if (next < mFrames || mLooping)
        {
            nl = Sample(next % mFrames, 0);
            nr = Sample(next % mFrames, lastChannel);
        }
        // Weight of the next frame, from 0 up to 1: samples 100 and 200 with half a frame passed
        // give 150.
        const float t = static_cast<float>(static_cast<double>(frac) / static_cast<double>(kFracOne));
        l += (nl - l) * t;
        r += (nr - r) * t;
    }

    // Called with the core's lock held, whenever volume or pan changes, so mixing needs no power
    // function. Pan only weakens the opposite side: 600 leaves the right alone and halves the
    // left, roughly.
    void UpdateGains()
    {
        const float volume = HundredthsDbToFactor(mVolume);
        mLeftGain = volume * (mPan > 0 ? HundredthsDbToFactor(-mPan) : 1.0f);
        mRightGain = volume * (mPan < 0 ? HundredthsDbToFactor(mPan) : 1.0f);
    }

    std::shared_ptr<SoundMixer::Core> mCore;
    std::shared_ptr<std::vector<uint8_t>> mData;
    SoundFormat mFormat;
    bool mGlobalFocus = true;
    uint32_t mSize = 0;
    uint32_t mBlock = 1;
    uint32_t mFrames = 0;
    uint32_t mLead = 0;
    uint64_t mStep = kFracOne;

    // Guarded by the core's lock.
    uint32_t mFrame = 0;
    uint64_t mFrac = 0;
    bool mPlaying = false;
    bool mLooping = false;
    int32_t mVolume = 0;
    int32_t mPan = 0;
    float mLeftGain = 1.0f;
    float mRightGain = 1.0f;

    // The caller's side of Lock/Unlock.
    std::vector<uint8_t> mStaging;
    bool mLocked = false;
    uint32_t mLockOffset = 0;
};

} // namespace

// The rate must be above zero, as each buffer divides by it. Any channel count other than 1
// becomes stereo.
SoundMixer::SoundMixer(int rate, int channels)
    : mCore(std::make_shared<Core>()), mRate(rate), mChannels(channels == 1 ? 1 : 2)
{
    mCore->rate = rate;
}

SoundMixer::~SoundMixer() = default;

std::unique_ptr<SoundBuffer> SoundMixer::CreateBuffer(const SoundBufferDesc& desc)
{
    if (!desc.format.IsValid())
    {
        return nullptr;
    }
    const uint32_t block = static_cast<uint32_t>(desc.format.BlockAlign());
    // At least one whole block keeps the frame count above zero for the modulo in ReadFrame. The 1
    // GiB cap keeps cursor plus lead within 32 bits.
    if (desc.bytes < block || desc.bytes % block != 0 || desc.bytes > (1u << 30))
    {
        return nullptr;
    }
    // Unsigned 8-bit samples are silent at their midpoint, not at zero.
    const uint8_t silence = desc.format.bits == 8 ? 0x80 : 0;
    auto data = std::make_shared<std::vector<uint8_t>>(desc.bytes, silence);
    return std::make_unique<MixerBuffer>(mCore, desc, std::move(data));
}

std::unique_ptr<SoundBuffer> SoundMixer::DuplicateBuffer(const SoundBuffer& original)
{
    // Only this mixer's buffer type has bytes to share; another implementation yields null.
    const auto* source = dynamic_cast<const MixerBuffer*>(&original);
    if (source == nullptr)
    {
        return nullptr;
    }
    SoundBufferDesc desc;
    desc.format = source->GetFormat();
    desc.bytes = source->GetSize();
    desc.globalFocus = source->GetGlobalFocus();
    // Both buffers hold the same byte vector, so an Unlock on either is heard in both.
    return std::make_unique<MixerBuffer>(mCore, desc, source->GetData());
}

void SoundMixer::Mix(int16_t* out, uint32_t frames)
{
    const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(mChannels);
    // Output blocks are small; the accumulator lives on the heap once per call.
    std::vector<float> acc(count, 0.0f);
    {
        std::lock_guard<std::mutex> guard(mCore->lock);
        for (MixerBuffer* buffer : mCore->buffers)
        {
            buffer->MixInto(acc.data(), frames, mChannels, mCore->focused);
        }
    }
    for (size_t i = 0; i < count; ++i)
    {
        const float v = std::nearbyint(acc[i]);
        // Clipping waits until every buffer is summed: 30000 + 10000 - 20000 comes out as 20000,
        // whereas a final 40000 is cut to 32767.
        out[i] = static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
    }
}

void SoundMixer::SetFocused(bool focused)
{
    std::lock_guard<std::mutex> guard(mCore->lock);
    mCore->focused = focused;
}

int SoundMixer::GetBufferCount() const
{
    std::lock_guard<std::mutex> guard(mCore->lock);
    return static_cast<int>(mCore->buffers.size());
}

} // namespace platform
