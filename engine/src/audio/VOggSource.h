// VOggSource: a sound from an Ogg Vorbis file, decoded to 16-bit samples.
//
// The decoder reads through VOggEntryStream, which confines it to the file's
// own bytes: inside a package, positions are relative to the entry's first
// byte and reads stop at its last, so seeking to 0 rewinds to the sound's own
// start.
#pragma once

#include "audio/VSoundSource.h"
#include "platform/OggVorbis.h"

#include <cstdint>
#include <cstdio>

// A stretch of a container file seen as a whole file.
struct VOggEntryStream
{
    std::FILE* file = nullptr;
    int64_t offset = 0; // first byte in the container
    int64_t size = 0;   // bytes

    // The decoder's callbacks on this stream.
    platform::OggCallbacks MakeCallbacks();
};

class VOggSource : public VSoundSource
{
public:
    ~VOggSource() override;

    bool Open(const char* name) override;
    void Fill(platform::SoundRegion& region) override;
    VSound* CreateSound() override;

    // Opens the container at the entry and the decoder on it (logging the
    // stream's comments when logging is on). False when either fails.
    bool OpenStream();
    // Clears the decoder and closes the file.
    void CloseStream();

    // Decodes count bytes into the destination. The stream's end rewinds to
    // its start; with stopAtEnd it ends the read (the rest is zeroed and the
    // answer is true), otherwise decoding goes on from the start. A gap in
    // the data is skipped; a damaged stream, or one that gives nothing right
    // after a rewind, ends with silence (true).
    bool ReadOggSamples(uint8_t* destination, uint32_t count, bool stopAtEnd);

    platform::OggDecoder decoder;
    VOggEntryStream stream;
};
