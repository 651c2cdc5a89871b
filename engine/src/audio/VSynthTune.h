// VSynthTune: a tune of the chiptune synthesiser, read from a ".vm2" file.
//
// A tune is a list of frames of 1/60 s (F = 0.0166667 s); a frame holds one
// note for each of four channels: pulse 1, pulse 2, triangle and noise. A
// looping tune continues at its loop point, which may fall inside a frame.
//
// ".vm2", little-endian: six int32 (not used, version major, version minor,
// not used, bytes per frame, data bytes), a loop-flag byte from version 1.1
// on (absent: the tune loops), the loop point (float32, frames), then the
// frames, four uint32 note words each. The reader refuses a file whose bytes
// per frame is not 16 or whose frames are not all there (logged); a refused
// file, like one without frames, gives the empty tune: one silent frame,
// looping. The loop point is clamped into the frames.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VArray.h"

#include <cstddef>
#include <cstdint>

// One channel's decoded note word.
struct VSynthNote
{
    float step44 = 0.0f; // phase step per sample at 44100 Hz
    float step = 0.0f;   // phase step at the voice's rate; 0 until queued
    float volume = 0.0f; // target, 0 to 15
    float duty = 0.0f;
    bool shortNoise = false;
};

struct VSynthFrame
{
    VSynthNote notes[4];
};

class VSynthTune
{
public:
    static constexpr float kFrameTime = 0.0166667f;
    static constexpr uint32_t kBytesPerFrame = 16;

    // The empty tune: one silent frame, looping at 0.
    VSynthTune();
    // Loads the file through the stream manager; the empty tune when it is
    // missing or refused.
    explicit VSynthTune(const char* fileName);

    // Reads ".vm2" bytes into the tune. False (logged, naming the file) when
    // they are refused; the tune is then the empty tune.
    bool Read(const uint8_t* data, size_t size, const char* fileName = "");

    static VSynthNote DecodeNote(uint32_t word);

    VArray<VSynthFrame> frames;
    bool loop = true;
    float loopPoint = 0.0f;

private:
    void MakeEmpty();
};

// One entry of a synthesiser voice's queue: a copy of a tune with its own
// frame clock, channel phases and channel volumes.
struct VSynthTunePlay
{
    VArray<VSynthFrame> frames;
    bool loop = true;
    float loopPoint = 0.0f;
    float frameTime = 0.0f; // seconds into the current frame
    int32_t frameIndex = 0;
    int32_t writePosition = -1; // bytes; -1 until placed
    bool finished = false;
    HashedString id;
    int32_t kind = 0; // 1 music, 2 sound effect, else unscaled
    float phases[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float volumes[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    // Moves the frame clock on by one sample of dt seconds.
    void AdvanceClock(float dt);
};
