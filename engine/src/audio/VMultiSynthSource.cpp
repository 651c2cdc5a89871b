// The synthesiser's sound source.
#include "audio/VMultiSynthSource.h"

#include "audio/VAudioMgr.h"
#include "audio/VMultiSynthVoice.h"

#include <cstring>

// Snaps the requested rate to one of three, reports it as mono 16-bit, zeroes the load buffer and
// hands out a voice sized to that buffer, queuing it to start when an audio manager exists. A
// request of 20000 gives 22050.
VMultiSynthSource::VMultiSynthSource(int32_t requestedRate) : outputRate(ChooseRate(requestedRate))
{
}

int32_t VMultiSynthSource::ChooseRate(int32_t requestedRate)
{
    if (requestedRate < 16500)
    {
        return 11025;
    }
    return requestedRate < 33000 ? 22050 : 44100;
}

bool VMultiSynthSource::Open(const char*)
{
    format = {1, outputRate, 16};
    return true;
}

void VMultiSynthSource::Fill(platform::SoundRegion& region)
{
    std::memset(region.part1, 0, region.bytes1);
}

VSound* VMultiSynthSource::CreateSound()
{
    auto* voice = new VMultiSynthVoice(outputRate, buffer != nullptr ? buffer->GetSize() : 0);
    if (VAudioMgr* audio = VAudioMgr::GetExisting())
    {
        audio->QueueVoiceStart(voice);
    }
    return voice;
}
