// Sound family of the platform layer.
//
// A device mixes any number of PCM buffers into one output stream. A buffer
// holds a fixed number of bytes of one format and plays them once or looping
// from its play cursor; the write cursor runs a little ahead of the play
// cursor and marks the first byte the caller may safely rewrite while the
// buffer plays. Volumes are in hundredths of a decibel (-10000 silent .. 0
// full; higher values are clamped to 0), pans likewise (-10000 left only ..
// 10000 right only). A buffer that plays to its end without looping stops
// with both cursors at 0.
//
// Real backend: one software mixer in SDL2's audio callback. Null backend:
// the same mixer driven by a virtual clock that tests advance; it keeps the
// mixed output (platform/null/NullSound.h). Buffers may be used from any
// thread; every call answers false when it did nothing.
#pragma once

#include <cstdint>
#include <memory>

namespace platform
{

struct SoundFormat
{
    int channels = 1; // 1 or 2
    int rate = 44100; // frames per second
    int bits = 16;    // 8 (unsigned) or 16 (signed, little-endian)

    int BlockAlign() const { return channels * bits / 8; }
    bool IsValid() const;
    bool operator==(const SoundFormat&) const = default;
};

constexpr int32_t kSoundVolumeMin = -10000;
constexpr int32_t kSoundVolumeMax = 0;
constexpr int32_t kSoundPanLeft = -10000;
constexpr int32_t kSoundPanRight = 10000;

struct SoundStatus
{
    bool playing = false;
    bool looping = false;
};

// A region of a buffer handed out by Lock: up to two parts, the second one
// when the region wraps past the buffer's end (then it starts at byte 0).
struct SoundRegion
{
    void* part1 = nullptr;
    uint32_t bytes1 = 0;
    void* part2 = nullptr;
    uint32_t bytes2 = 0;
};

class SoundBuffer
{
public:
    virtual ~SoundBuffer() = default;

    virtual const SoundFormat& GetFormat() const = 0;
    virtual uint32_t GetSize() const = 0;

    // Hands out `bytes` bytes from `offset` (the whole buffer when `whole`).
    // The parts hold the buffer's current bytes; what is written there takes
    // effect at Unlock, which must be given the same region. One lock at a
    // time per buffer.
    virtual bool Lock(uint32_t offset, uint32_t bytes, bool whole, SoundRegion& out) = 0;
    virtual bool Unlock(const SoundRegion& region) = 0;

    // Starts from the play cursor; a playing buffer only changes its looping.
    virtual bool Play(bool looping) = 0;
    // Stops where it is; the cursors stay.
    virtual bool Stop() = 0;
    virtual bool GetStatus(SoundStatus& out) const = 0;
    // Byte positions. The write cursor equals the play cursor while stopped.
    virtual bool GetCurrentPosition(uint32_t& play, uint32_t& write) const = 0;
    // Moves the play cursor (made a multiple of the block size); false past the end.
    virtual bool SetCurrentPosition(uint32_t position) = 0;

    virtual bool SetVolume(int32_t hundredthsDb) = 0;
    virtual int32_t GetVolume() const = 0;
    // False (pan kept) outside -10000..10000.
    virtual bool SetPan(int32_t hundredthsDb) = 0;
    virtual int32_t GetPan() const = 0;
};

// What a buffer is created with.
struct SoundBufferDesc
{
    SoundFormat format;
    uint32_t bytes = 0; // whole blocks, at least one block
    // Keeps sounding while the program's window is not focused. Buffers
    // without it are silent while SetFocused(false) is in force.
    bool globalFocus = true;
};

class SoundDevice
{
public:
    virtual ~SoundDevice() = default;

    // Null when the format or size is unusable or the backend refuses.
    virtual std::unique_ptr<SoundBuffer> CreateBuffer(const SoundBufferDesc& desc) = 0;
    // A buffer sharing the original's bytes with its own cursors, status,
    // volume and pan (stopped at 0, volume 0, pan 0). Null on failure.
    virtual std::unique_ptr<SoundBuffer> DuplicateBuffer(const SoundBuffer& original) = 0;

    // Output rate (frames per second) and channel count of the mix.
    virtual int GetMixRate() const = 0;
    virtual int GetMixChannels() const = 0;

    // Whether the program's window has the focus (see globalFocus).
    virtual void SetFocused(bool focused) = 0;
};

// Opens the output device of the backend in force, once per call. Null when
// no device can be opened (logged to stderr).
std::unique_ptr<SoundDevice> OpenSoundDevice();

} // namespace platform
