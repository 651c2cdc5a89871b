// VPCSpeakerVoice: one square-wave channel playing queued tunes (see
// SpeakerTune.h). Each queued tune is a sequence with a priority key; where
// several sound at once, the highest key decides every sample. The voice
// renders ahead of the write cursor on the music thread; AddSequence and
// Silence may be called from any thread.
#pragma once

#include "audio/SpeakerTune.h"
#include "audio/VStreamVoice.h"

#include <vector>

struct VSpeakerSequence
{
    VArray<VSpeakerNote> notes;
    bool loop = false;
    int32_t key = 0;
    float phase = 0.0f; // radians
    int32_t noteIndex = 0;
    float noteTime = 0.0f;              // seconds into the current note
    int32_t writePosition = -1;         // bytes rendered up to; -1 until placed
    int32_t startWritingPosition = -1;  // silent rendering until here; -1 for none
    bool finished = false;
};

class VPCSpeakerVoice : public VStreamVoice
{
public:
    static constexpr int kRate = 44100;

    // bufferBytes: the size of the voice's buffer (its sample buffer's too).
    explicit VPCSpeakerVoice(uint32_t bufferBytes);

    void Refill(VRefillStats& stats) override;
    virtual void AddSequence(const VSpeakerTune& tune);
    // Removes every sequence and leaves one silent looping rest.
    virtual void Silence();

    // Renders one sequence from the write cursor for count bytes, stopping
    // at the play cursor.
    void RenderSequence(VSpeakerSequence& sequence, uint32_t play, uint32_t write, uint32_t count);

    VArray<VSpeakerSequence> sequences; // by key, ascending
    float noteTable[108];
    std::vector<int16_t> samples;
};
