// VMultiSynthVoice: the streamed voice of the synthesiser sound "MultiSynth".
//
// It keeps a queue of playing tunes (VSynthTunePlay), each with its own frame
// clock, and on every refill synthesises them sample by sample into a float
// mix buffer: two pulse channels, a triangle and a noise channel per tune,
// mixed by the non-linear mixer of the NES audio unit, then run through the
// effect chain (DC remover, low-pass and high-pass filters, reverb combs) and
// written as 16-bit samples. It writes ahead of the write cursor and rewrites,
// at every refill, what was written but not yet played, so a tune queued now
// starts after a short delay (the manager's stream write delay). The effects
// keep a committed state for samples behind the write cursor and a
// speculative one for the samples ahead of it.
//
// Threads: Refill and ApplyEffectWord run on the music thread, the tune
// operations on the caller's; all of them take the voice mutex.
#pragma once

#include "audio/VStreamVoice.h"
#include "audio/VSynthTune.h"

#include <cstdint>
#include <vector>

class VSynthEffect;

class VMultiSynthVoice : public VStreamVoice
{
public:
    static constexpr int32_t kMaxCombs = 16;

    // outputRate: 11025, 22050 or 44100; bufferBytes: the size of the voice's
    // buffer (0 for a voice that only renders offline).
    VMultiSynthVoice(int32_t outputRate, uint32_t bufferBytes);
    ~VMultiSynthVoice() override;

    void Refill(VRefillStats& stats) override;
    // Bits 30-31: 0 reverb, 1 filters, 2 DC removal, 3 ignored.
    void ApplyEffectWord(uint32_t word) override;
    void FillFromStart(uint8_t* region, uint32_t bytes) override;

    // --- tune queue, any thread ---
    // Copies of every entry, in queue order, with their whole play state.
    virtual void GetTunes(VArray<VSynthTunePlay>& out);
    // Replaces the queue with copies of the entries, scaled to this voice's rate.
    virtual void SetTunes(const VArray<VSynthTunePlay>& list);
    virtual void ScaleSteps(VSynthTunePlay& entry);
    // Appends the tune, unless the id is not the "NULL" id and already plays.
    virtual void PlayTune(const VSynthTune& tune, HashedString id, int32_t kind);
    // Leaves only the empty tune.
    virtual void StopAllTunes();
    virtual bool IsPlaying(HashedString id);
    virtual void StopTune(HashedString id);

    // Renders the queue straight into out, count samples, with the effects
    // in their committed state: the same synthesis as Refill, without a
    // buffer (the tune tool's preview and tests).
    void RenderOffline(int16_t* out, uint32_t count);

    // One sample of one entry, before the kind's volume.
    float SynthesizeSample(VSynthTunePlay& tune);
    // Mixes every entry from its write position up to the play cursor or
    // write + count, whichever comes first (bytes).
    void RenderQueue(uint32_t play, uint32_t write, uint32_t count);
    // Rebuilds the effect chain from the settings; every state starts at zero.
    void SetEffects();
    // -1 to 1 into a 16-bit sample: -1 gives -32768, 0 gives -1, 1 gives 32767.
    static int16_t ConvertSample(float value);

    uint32_t GetEffectCount() const { return effects.count; }
    VSynthEffect* GetEffect(uint32_t index) const { return effects[index]; }

    VArray<VSynthTunePlay> tunes;
    uint32_t previousCount = 0;
    uint16_t noiseRegister = 1;
    bool noiseShortMode = false;
    std::vector<float> mixBuffer;
    std::vector<int16_t> sampleBuffer;
    uint32_t committedPosition = 0; // samples
    VArray<VSynthEffect*> effects;
    int32_t outputRate;
    float rate;
    float sampleTime;
    float stepScale;
    // Per voice, from its own sample time: a voice made at a new rate slews as fast.
    float slewStep;
    float highDelay = 0.0f; // ms
    float lowDelay = 0.0f;  // ms
    float dry = 0.0f;
    float wet = 0.0f;
    float attenSpeed = 0.0f;
    bool dcRemoval = false;
    bool filters = false;

private:
    float KindScale(int32_t kind) const;
    void AddTune(const VSynthTunePlay& entry);
    float musicScale = 1.0f;
    float soundScale = 1.0f;
};
