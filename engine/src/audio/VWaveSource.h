// VWaveSource: a sound from a RIFF WAVE file of PCM samples (mono or stereo,
// 8 or 16 bits). The header walk reads the "fmt " chunk (16, 18 or 40 bytes)
// and stops at "data", skipping any other chunk (LIST and the like) on the
// way; it never reads past the end of the file or of its package entry. The
// samples are the "data" chunk, cut to the bytes that are really there.
#pragma once

#include "audio/VSoundSource.h"

#include <cstdint>
#include <cstdio>

// What the header walk found. Positions are in the container file.
struct VWaveHeader
{
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int64_t dataStart = 0;
    int64_t dataSpan = 0;
};

// Walks the header from the file's current position (the file's first byte)
// up to and including the "data" chunk's size; end is the position just past
// the file or entry. False for anything but a usable PCM WAVE.
bool ReadWaveHeader(std::FILE* file, int64_t end, VWaveHeader& out);

class VWaveSource : public VSoundSource
{
public:
    ~VWaveSource() override;

    bool Open(const char* name) override;
    void Fill(platform::SoundRegion& region) override;
    bool Unlock(const platform::SoundRegion& region) override;
    VSound* CreateSound() override;
    uint32_t GetStaticBufferBytes() const override;

    // Reads count bytes of samples from the file's position into the
    // destination, going back to the first sample at the data's end. With
    // stopAtEnd, the data's end ends the read: the rest is zeroed and the
    // answer is true. Data of no bytes always ends at once.
    bool ReadWaveSamples(uint8_t* destination, uint32_t count, bool stopAtEnd, std::FILE* from);

    std::FILE* file = nullptr; // open only while loading
};
