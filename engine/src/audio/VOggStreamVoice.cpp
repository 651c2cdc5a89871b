// Streamed Ogg Vorbis sounds.
#include "audio/VOggStreamVoice.h"

#include "audio/VAudioMgr.h"
#include "audio/VOggSource.h"
#include "platform/Sound.h"

#include <cstring>

// Plays a sound through the stream and decoder of a source it does not own: Open reopens them past
// the part already loaded, ReadData supplies what follows, and Close shuts them.
VOggStreamVoice::VOggStreamVoice(VOggSource* oggSource) : ogg(oggSource)
{
    if (VAudioMgr* audio = VAudioMgr::GetExisting())
    {
        audio->QueueVoiceStart(this);
    }
}

VOggStreamVoice::~VOggStreamVoice() = default;

bool VOggStreamVoice::Open()
{
    if (!ogg->OpenStream())
    {
        return false;
    }
    // The load wrote the first buffer-full.
    const platform::SoundBuffer* buffer = GetBuffer();
    if (buffer != nullptr)
    {
        // A frame is one 16-bit sample per channel, so 65536 stereo bytes are 16384 frames. A
        // shorter sound seeks to its end; a negative total sets no limit.
        const int64_t frames = buffer->GetSize() / (ogg->format.channels * 2);
        const int64_t total = ogg->decoder.GetPcmTotal();
        ogg->decoder.PcmSeek(total >= 0 && frames > total ? total : frames);
    }
    return true;
}

void VOggStreamVoice::Close()
{
    ogg->CloseStream();
}

void VOggStreamVoice::Refill(VRefillStats&)
{
    RefillFromData();
}

bool VOggStreamVoice::ReadData(uint8_t* destination, uint32_t bytes)
{
    if (!ogg->decoder.IsOpen())
    {
        // Silence, and true as at a stream's end.
        std::memset(destination, 0, bytes);
        return true;
    }
    return ogg->ReadOggSamples(destination, bytes, stopAtEnd);
}

void VOggStreamVoice::FillFromStart(uint8_t* region, uint32_t bytes)
{
    if (!ogg->decoder.IsOpen() || !ogg->decoder.RawSeek(0))
    {
        std::memset(region, 0, bytes);
        return;
    }
    ogg->ReadOggSamples(region, bytes, stopAtEnd);
}
