// The SDL sound device: the software mixer in SDL's audio callback.
#include "platform/SoundBackends.h"
#include "platform/SoundMixer.h"

#include "platform/sdl/SdlLibrary.h"

#include <cstdio>

namespace platform
{

namespace
{

constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;

// After a failed open SDL's audio stays initialised: quitting it waits for
// SDL's device watcher thread (up to a tenth of a second on ALSA), which a
// start-up on a machine without sound need not pay. The next open quits it
// first, so that it reads the driver settings afresh. Main thread only.
bool gAudioHeldAfterFailure = false;

class SdlSoundDevice : public SoundDevice
{
public:
    SdlSoundDevice() : mMixer(kMixRate, kMixChannels) {}

    ~SdlSoundDevice() override
    {
        if (mDevice != 0)
        {
            Sdl().SDL_CloseAudioDevice(mDevice);
        }
        if (mSubsystem)
        {
            Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    bool Open()
    {
        if (gAudioHeldAfterFailure)
        {
            gAudioHeldAfterFailure = false;
            Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        if (Sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        {
            std::fprintf(stderr, "sound: SDL audio unavailable: %s\n", Sdl().SDL_GetError());
            return false;
        }
        mSubsystem = true;
        SDL_AudioSpec want{};
        want.freq = kMixRate;
        want.format = AUDIO_S16SYS;
        want.channels = kMixChannels;
        want.samples = 1024;
        want.callback = &SdlSoundDevice::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to what the hardware takes.
        mDevice = Sdl().SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (mDevice == 0)
        {
            std::fprintf(stderr, "sound: no audio device: %s\n", Sdl().SDL_GetError());
            mSubsystem = false;
            gAudioHeldAfterFailure = true;
            return false;
        }
        Sdl().SDL_PauseAudioDevice(mDevice, 0);
        return true;
    }

    std::unique_ptr<SoundBuffer> CreateBuffer(const SoundBufferDesc& desc) override { return mMixer.CreateBuffer(desc); }
    std::unique_ptr<SoundBuffer> DuplicateBuffer(const SoundBuffer& original) override
    {
        return mMixer.DuplicateBuffer(original);
    }
    int GetMixRate() const override { return kMixRate; }
    int GetMixChannels() const override { return kMixChannels; }
    void SetFocused(bool focused) override { mMixer.SetFocused(focused); }

private:
    static void SDLCALL Callback(void* userdata, Uint8* stream, int len)
    {
        auto* self = static_cast<SdlSoundDevice*>(userdata);
        const int frameBytes = kMixChannels * 2;
        self->mMixer.Mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(len / frameBytes));
    }

    SoundMixer mMixer;
    SDL_AudioDeviceID mDevice = 0;
    bool mSubsystem = false;
};

} // namespace

std::unique_ptr<SoundDevice> OpenSdlSoundDevice()
{
    auto device = std::make_unique<SdlSoundDevice>();
    if (!device->Open())
    {
        return nullptr;
    }
    return device;
}

} // namespace platform
