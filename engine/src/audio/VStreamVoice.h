// VStreamVoice: a sound that plays from a short buffer refilled while it
// plays, by the music thread (VAudioMgr). The main thread never touches the
// buffer: Play, Stop, Reset, volume, pan and effect words are queued as
// commands that the voice carries out at its next refill. One recursive
// mutex, shared by every voice, guards the queues and the buffer calls.
//
// A buffer always plays looping. When a play that does not loop runs out of
// data ("ending"), the buffer plays one more lap (all it still holds, then
// silence) and stops at position 0; the next refill rewinds it, so a later
// Play starts from the beginning.
#pragma once

#include "audio/VSound.h"
#include "foundation/VArray.h"

#include <cstdint>

namespace platform
{
class Mutex;
class SoundBuffer;
struct SoundRegion;
} // namespace platform

struct VStreamCommand
{
    enum Kind : int32_t
    {
        kPlay = 1,
        kStop = 2,
        kRewind = 3,
        kVolume = 4,
        kPan = 5,
        kEffect = 6,
    };
    int32_t kind = 0;
    union
    {
        uint8_t loop;
        float value;
        uint32_t word;
    } argument{};
};

// What one refill reports to the music thread's statistics.
struct VRefillStats
{
    uint32_t bytesWritten = 0;
    float writeDuration = 0.0f; // seconds
    float stepLockRatio = 0.0f;
    uint32_t cursorGap = 0; // bytes
};

class VStreamVoice : public VSound
{
public:
    VStreamVoice();
    ~VStreamVoice() override;

    // --- main thread: queued ---
    VSound* Play(bool loop) override;
    void Stop() override;
    void Reset() override;
    void Update() override;
    void SetVolume(float gain) override;
    void ApplyVolume() override;
    void SetPan(float newPan) override;
    void ApplyPan() override;
    void SendEffect(uint32_t word) override;
    VStreamVoice* GetStreamVoice() override;
    void Lock() override;
    void Unlock() override;

    // --- music thread ---
    virtual bool Open();
    virtual void Close();
    virtual void Refill(VRefillStats& stats);
    virtual bool IsStopped();
    virtual void DoPlay(bool loop, bool noWrap);
    virtual void DoStop();
    virtual void DoRewind();
    virtual void DoSetVolume(float gain);
    virtual void DoSetPan(float newPan);
    virtual void ApplyEffectWord(uint32_t word);
    // Writes the sound's first buffer-full (base: silence).
    virtual void FillFromStart(uint8_t* region, uint32_t bytes);

    // Carries out the queued commands in order and empties the queue.
    void RunCommands();
    platform::SoundBuffer* GetBuffer() const;
    // Bytes below which a refill does not write: buffer size x update fraction.
    uint32_t GetRefillThreshold() const;

    // The one mutex of every voice.
    static platform::Mutex& GetVoiceMutex();

    uint32_t lastPlayCursor = 0;
    bool stopAtEnd = false;
    bool ending = false;
    int64_t endCountdown = 0; // bytes left to play once ending
    float volume = 1.0f;
    float pan = 0.0f;
    VArray<VStreamCommand> commands;

protected:
    void Queue(const VStreamCommand& command);
    // With the voice mutex held, the buffer's cursors for a refill. False when
    // nothing is to be written: the voice is stopped (a buffer that played
    // out its ending back to the start is rewound) or the cursors are unknown.
    bool TakeCursors(platform::SoundBuffer& buffer, uint32_t& play, uint32_t& write);
    // The refill of the voices that read a file: rewrites what the play
    // cursor has passed once that passes the threshold, and rewinds a buffer
    // that played out its ending.
    void RefillFromData();
    // Reads the next bytes of the sound; true when its data ended in them
    // (the rest zeroed). Base: silence that has ended.
    virtual bool ReadData(uint8_t* destination, uint32_t bytes);
};
