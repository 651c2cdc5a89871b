// Streamed WAVE sounds.
#include "audio/VWaveStreamVoice.h"

#include "audio/VAudioMgr.h"
#include "audio/VWaveSource.h"
#include "platform/Sound.h"

#include <algorithm>
#include <cstring>

// Streams samples through a file handle of its own, so its read position is separate from the
// source's. Open skips what loading already put into the buffer, ReadData continues from there,
// and FillFromStart goes back to the first sample. Without an open file both reads write zeros.
VWaveStreamVoice::VWaveStreamVoice(VWaveSource* waveSource) : wave(waveSource)
{
    if (VAudioMgr* audio = VAudioMgr::GetExisting())
    {
        audio->QueueVoiceStart(this);
    }
}

VWaveStreamVoice::~VWaveStreamVoice()
{
    Close();
}

bool VWaveStreamVoice::Open()
{
    // Reopening must not leak the previous handle.
    Close();
    file = std::fopen(wave->containerPath.c_str(), "rb");
    if (file == nullptr)
    {
        return false;
    }
    // The load wrote the first buffer-full.
    const platform::SoundBuffer* buffer = GetBuffer();
    // A buffer longer than the data puts the position at the data's end, not beyond it.
    const int64_t first = buffer != nullptr ? std::min<int64_t>(buffer->GetSize(), wave->dataSpan) : 0;
    std::fseek(file, static_cast<long>(wave->dataStart + first), SEEK_SET);
    return true;
}

void VWaveStreamVoice::Close()
{
    if (file != nullptr)
    {
        std::fclose(file);
        // Cleared so that the destructor can call Close again.
        file = nullptr;
    }
}

void VWaveStreamVoice::Refill(VRefillStats&)
{
    RefillFromData();
}

bool VWaveStreamVoice::ReadData(uint8_t* destination, uint32_t bytes)
{
    if (file == nullptr)
    {
        std::memset(destination, 0, bytes);
        return true;
    }
    return wave->ReadWaveSamples(destination, bytes, stopAtEnd, file);
}

void VWaveStreamVoice::FillFromStart(uint8_t* region, uint32_t bytes)
{
    if (file == nullptr)
    {
        std::memset(region, 0, bytes);
        return;
    }
    std::fseek(file, static_cast<long>(wave->dataStart), SEEK_SET);
    wave->ReadWaveSamples(region, bytes, stopAtEnd, file);
}
