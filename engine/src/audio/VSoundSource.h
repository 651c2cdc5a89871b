// VSoundSource: where a sound's samples come from. It knows the format,
// builds the buffer description, owns the device buffer, knows where the
// file lies (a loose file or an entry inside a package), writes the first
// buffer-full and carries the sound's reference count.
//
// Loading (VAudioMgr::LoadSound): Open, SetupDescription, buffer creation,
// LockAll, Fill, Unlock, CreateSound. Kinds: VWaveSource, VOggSource,
// VPCSpeakerSource.
#pragma once

#include "platform/Sound.h"

#include <cstdint>
#include <memory>
#include <string>

class VSound;

class VSoundSource
{
public:
    VSoundSource() = default;
    VSoundSource(const VSoundSource&) = delete;
    VSoundSource& operator=(const VSoundSource&) = delete;
    virtual ~VSoundSource();

    // Base: asks the stream manager where the named file lies. False when no
    // source holds it or the file is unusable; the load then stops.
    virtual bool Open(const char* name);
    virtual void SetupDescription(bool isStreaming);
    // Locks the whole buffer.
    virtual bool LockAll(platform::SoundRegion& out);
    // Writes the first buffer-full into the locked region (base: nothing).
    virtual void Fill(platform::SoundRegion& region);
    // Unlocks and puts the play cursor at 0.
    virtual bool Unlock(const platform::SoundRegion& region);
    // The sound object; streamed kinds hand their voice to the music thread.
    virtual VSound* CreateSound() = 0;
    virtual uint32_t GetBufferBytes() const;
    // Stream length worth of whole blocks.
    virtual uint32_t GetStreamBufferBytes() const;
    virtual uint32_t GetStaticBufferBytes() const;

    platform::SoundFormat format;
    platform::SoundBufferDesc description;
    std::unique_ptr<platform::SoundBuffer> buffer;
    int64_t entrySize = 0;
    int64_t entryOffset = 0;
    std::string containerPath; // the package, or the loose file itself
    int64_t dataStart = 0;     // WAVE: first sample byte in the container
    int64_t dataSpan = 0;      // WAVE: sample bytes
    bool streaming = false;
    int32_t referenceCount = 0;
};
