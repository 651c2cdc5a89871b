// The synthesiser voice: tune queue, synthesis, the write-ahead refill and
// the effect chain.
#include "audio/VMultiSynthVoice.h"

#include "audio/VAudioMgr.h"
#include "audio/VSynthComb.h"
#include "audio/VSynthDCRemover.h"
#include "audio/VSynthOnePole.h"
#include "platform/Mutex.h"
#include "platform/Sound.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>

namespace
{
// Keeps a queue of tunes and renders it into a ring of samples as long as the stream buffer.
// Refill reads the cursors, commits the effects up to the write cursor, adds newly synthesised
// samples to mixBuffer, filters a copy and writes that to the sound buffer. Methods that hold the
// voice mutex call others that take it too, so it must let its owner lock it again. Write
// positions are byte offsets, while mixBuffer is indexed in samples.
constexpr float kGoldenRatio = 1.618034f;
constexpr float kLowPassRc = 1.136821e-05f;  // 14000 Hz
constexpr float kHighPassRc = 0.0017683882f; // 90 Hz
} // namespace

// A sample takes two bytes, hence the halved sizes. At 22050 Hz stepScale is 2, since each sample
// covers twice the phase it does at 44100. slewStep reads sampleTime, which must stay declared
// before it in the class.
VMultiSynthVoice::VMultiSynthVoice(int32_t outputRate, uint32_t bufferBytes)
    : mixBuffer(bufferBytes / 2, 0.0f), sampleBuffer(bufferBytes / 2, 0), outputRate(outputRate),
      rate(static_cast<float>(outputRate)), sampleTime(1.0f / static_cast<float>(outputRate)),
      stepScale(44100.0f / static_cast<float>(outputRate)), slewStep(3200.0f * sampleTime)
{
    StopAllTunes();
}

VMultiSynthVoice::~VMultiSynthVoice()
{
    for (VSynthEffect* effect : effects)
    {
        delete effect;
    }
}

// --- tune queue ---

void VMultiSynthVoice::ScaleSteps(VSynthTunePlay& entry)
{
    for (VSynthFrame& frame : entry.frames)
    {
        for (VSynthNote& note : frame.notes)
        {
            // Worked out from step44 rather than from step, so scaling an entry again, as SetTunes
            // may do, does no harm.
            note.step = note.step44 * stepScale;
        }
    }
}

void VMultiSynthVoice::AddTune(const VSynthTunePlay& entry)
{
    VSynthTunePlay copy = entry;
    ScaleSteps(copy);
    tunes.Add(copy);
}

void VMultiSynthVoice::PlayTune(const VSynthTune& tune, HashedString id, int32_t kind)
{
    // Held from the duplicate test to the append, so two callers cannot both queue the same id.
    std::lock_guard<platform::Mutex> guard(GetVoiceMutex());
    if (id != HashedString::None() && IsPlaying(id))
    {
        return;
    }
    VSynthTunePlay entry;
    entry.frames = tune.frames;
    entry.loop = tune.loop;
    entry.loopPoint = tune.loopPoint;
    entry.id = id;
    entry.kind = kind;
    AddTune(entry);
}

void VMultiSynthVoice::StopAllTunes()
{
    std::lock_guard<platform::Mutex> guard(GetVoiceMutex());
    tunes.RemoveAll();
    PlayTune(VSynthTune(), HashedString::None(), 0);
}

bool VMultiSynthVoice::IsPlaying(HashedString id)
{
    std::lock_guard<platform::Mutex> guard(GetVoiceMutex());
    for (const VSynthTunePlay& entry : tunes)
    {
        if (entry.id == id)
        {
            return true;
        }
    }
    return false;
}

void VMultiSynthVoice::StopTune(HashedString id)
{
    std::lock_guard<platform::Mutex> guard(GetVoiceMutex());
    for (uint32_t i = tunes.count; i-- > 0;)
    {
        if (tunes[i].id == id)
        {
            tunes.RemoveAt(i);
        }
    }
}

void VMultiSynthVoice::GetTunes(VArray<VSynthTunePlay>& out)
{
    std::lock_guard<platform::Mutex> guard(GetVoiceMutex());
    out.RemoveAll();
    for (const VSynthTunePlay& entry : tunes)
    {
        out.Add(entry);
    }
}

void VMultiSynthVoice::SetTunes(const VArray<VSynthTunePlay>& list)
{
    std::lock_guard<platform::Mutex> guard(GetVoiceMutex());
    tunes.RemoveAll();
    const int64_t size = static_cast<int64_t>(mixBuffer.size()) * 2;
    for (const VSynthTunePlay& entry : list)
    {
        AddTune(entry);
        // A position from another voice's buffer may not fit this one: place it afresh.
        int32_t& position = tunes[tunes.count - 1].writePosition;
        // Rejects offsets outside the ring or in the middle of a sample: in a 1000-byte ring, 1200
        // and 501 both become -1, which RenderQueue takes as not yet placed.
        if (position < 0 || position >= size || (position & 1) != 0)
        {
            position = -1;
        }
    }
}

// --- synthesis ---

float VMultiSynthVoice::SynthesizeSample(VSynthTunePlay& tune)
{
    tune.AdvanceClock(sampleTime);
    if (tune.finished || tune.frames.count == 0)
    {
        return 0.0f;
    }
    const int32_t last = static_cast<int32_t>(tune.frames.count) - 1;
    const VSynthFrame& frame = tune.frames[static_cast<uint32_t>(std::clamp(tune.frameIndex, 0, last))];
    float c[4];
    uint32_t clocks = 0;
    for (int i = 0; i < 4; ++i)
    {
        const VSynthNote& note = frame.notes[i];
        // Phase is in cycles. The noise channel uses the whole part as its number of register
        // clocks: 0.75 plus a step of 2.5 gives 3 clocks and leaves 0.25.
        float phase = tune.phases[i] + note.step;
        // The negated form also catches NaN, and the upper bound keeps the cast to int32_t in
        // range.
        if (!(phase >= 0.0f && phase < 65536.0f))
        {
            // Only a play state set from outside gets here.
            phase = 0.0f;
        }
        // Non-negative, so truncation is the floor (and no library call).
        const float whole = static_cast<float>(static_cast<int32_t>(phase));
        tune.phases[i] = phase - whole;
        float a = 0.0f;
        if (i < 2)
        {
            a = tune.phases[i] >= note.duty ? 1.0f : 0.0f;
        }
        else if (i == 2)
        {
            // A triangle in 16 levels, 1 at phase 0 and 0 at phase 0.5. Phase 0.25 gives 0.5 *
            // 15.999, truncated to 7, so about 0.467.
            a = static_cast<float>(static_cast<int32_t>(std::fabs(tune.phases[i] - 0.5f) * 2.0f * 15.999f)) *
                0.06666667f;
        }
        else
        {
            clocks = static_cast<uint32_t>(whole);
            a = (noiseRegister & 0x4000) != 0 ? 1.0f : 0.0f;
        }
        // Limits the volume change per sample so that steps do not click. At 44100 Hz slewStep is
        // about 0.0726, so going from 0 to 15 takes some 207 samples, or 4.7 ms.
        const float d = std::clamp(note.volume - tune.volumes[i], -slewStep, slewStep);
        tune.volumes[i] = std::min(std::max(tune.volumes[i] + d, 0.0f), 15.0f);
        c[i] = a * tune.volumes[i];
    }
    noiseShortMode = frame.notes[3].shortNoise;
    for (uint32_t k = 0; k < clocks; ++k)
    {
        // A 15-bit shift register: bit 0 xor bit 1, or bit 6 in short mode, comes in at bit 14, so
        // 1 is followed by 0x4000. A non-zero value never leads to zero, where the noise would
        // stop for good. The tunes of a voice share it.
        const uint32_t feedback = (noiseRegister ^ (noiseRegister >> (noiseShortMode ? 6 : 1))) & 1u;
        noiseRegister = static_cast<uint16_t>(((noiseRegister >> 1) & 0x3FFF) | (feedback << 14));
    }
    // The mix divides by the sums, so a zero sum is handled apart. Both pulses at 15 give 95.88 /
    // (8128 / 30 + 100), about 0.258.
    const float pulseSum = c[0] + c[1];
    const float pulse = pulseSum > 0.0f ? 95.88f / (8128.0f / pulseSum + 100.0f) : 0.0f;
    const float tndSum = c[2] * 0.00012155099f + c[3] * 0.00008169267f;
    const float tnd = tndSum > 0.0f ? 159.79f / (1.0f / tndSum + 100.0f) : 0.0f;
    return (pulse + tnd) * 0.8f;
}

float VMultiSynthVoice::KindScale(int32_t kind) const
{
    return kind == 1 ? musicScale : kind == 2 ? soundScale : 1.0f;
}

void VMultiSynthVoice::RenderQueue(uint32_t play, uint32_t write, uint32_t count)
{
    const uint32_t size = static_cast<uint32_t>(mixBuffer.size()) * 2;
    if (size == 0)
    {
        return;
    }
    const VAudioMgr* audio = VAudioMgr::GetExisting();
    musicScale = audio != nullptr ? audio->musicVolume.load() : 1.0f;
    soundScale = audio != nullptr ? audio->soundVolume.load() : 1.0f;
    // Both stops are made even because the loop below ends on equality and moves by two bytes.
    const uint32_t stopAtPlay = (play % size) & ~1u;
    const uint32_t stopAtEnd = static_cast<uint32_t>((static_cast<uint64_t>(write) + count) % size) & ~1u;
    for (VSynthTunePlay& tune : tunes)
    {
        if (tune.writePosition < 0)
        {
            const float delay = audio != nullptr ? audio->streamWriteDelay.load() : 0.0f;
            const float bytesPerSecond = rate * 2.0f;
            double ahead =
                std::trunc(static_cast<double>(bytesPerSecond / 2.0f) * static_cast<double>(delay));
            ahead = std::clamp(ahead, 0.0, static_cast<double>(size));
            const uint32_t s = static_cast<uint32_t>(ahead) & ~1u;
            tune.writePosition = static_cast<int32_t>(((static_cast<uint64_t>(write) + s) % size) & ~1u);
        }
        const float scale = KindScale(tune.kind);
        uint32_t at = static_cast<uint32_t>(tune.writePosition) % size & ~1u;
        while (at != stopAtPlay && at != stopAtEnd)
        {
            // Adds to what other tunes left there. Each entry goes on from its own writePosition,
            // so a later pass does not add the same sample twice.
            mixBuffer[at / 2] += SynthesizeSample(tune) * scale;
            at = (at + 2) % size;
        }
        tune.writePosition = static_cast<int32_t>(at);
    }
}

int16_t VMultiSynthVoice::ConvertSample(float value)
{
    // Maps -1..1 to 0..1 and then to the 16-bit range: 0.5 becomes 0.75, then 16383. NaN gives the
    // same -1 as silence.
    const double x = (static_cast<double>(value) + 1.0) * 0.5;
    if (std::isnan(x))
    {
        return -1;
    }
    const double s = -32768.0 - std::trunc(std::clamp(x, -1.0, 2.0) * -65535.0);
    return static_cast<int16_t>(std::clamp(s, -32768.0, 32767.0));
}

void VMultiSynthVoice::RenderOffline(int16_t* out, uint32_t count)
{
    // Leaves mixBuffer and the write positions alone, but moves the tunes' clocks and the effects'
    // committed state, so calling it on a voice that also refills changes what that voice plays.
    std::lock_guard<platform::Mutex> guard(GetVoiceMutex());
    const VAudioMgr* audio = VAudioMgr::GetExisting();
    musicScale = audio != nullptr ? audio->musicVolume.load() : 1.0f;
    soundScale = audio != nullptr ? audio->soundVolume.load() : 1.0f;
    for (uint32_t i = 0; i < count; ++i)
    {
        float value = 0.0f;
        for (VSynthTunePlay& tune : tunes)
        {
            value += SynthesizeSample(tune) * KindScale(tune.kind);
        }
        for (VSynthEffect* effect : effects)
        {
            effect->Process(&value, 0);
        }
        out[i] = ConvertSample(value);
    }
}

// --- the refill ---

void VMultiSynthVoice::FillFromStart(uint8_t* region, uint32_t bytes)
{
    std::memset(region, 0, bytes);
}

void VMultiSynthVoice::Refill(VRefillStats& stats)
{
    const auto started = std::chrono::steady_clock::now();
    stats.bytesWritten = 0;
    RunCommands();
    std::lock_guard<platform::Mutex> guard(GetVoiceMutex());
    platform::SoundBuffer* buffer = GetBuffer();
    const auto finish = [&] {
        stats.writeDuration =
            std::chrono::duration<float>(std::chrono::steady_clock::now() - started).count();
    };
    uint32_t play = 0;
    uint32_t write = 0;
    if (buffer == nullptr || mixBuffer.empty())
    {
        finish();
        return;
    }
    if (!TakeCursors(*buffer, play, write))
    {
        finish();
        return;
    }
    const uint32_t size = std::min(buffer->GetSize(), static_cast<uint32_t>(mixBuffer.size()) * 2);
    play %= size;
    write %= size;
    // Distance around the ring: with size 1000, a play cursor going from 900 to 100 has advanced
    // 200.
    const uint32_t advanced = (play + size - lastPlayCursor % size) % size;
    const uint32_t gap = (write + size - play) % size;
    stats.cursorGap = gap;
    // Twice the distance played, which leaves a reserve if the next pass comes late, but not past
    // the play cursor. An advance of 200 and a gap of 100 in 1000 give min(400, 900) = 400.
    const uint32_t count = std::min(2 * advanced, size - gap) & ~1u;
    stats.stepLockRatio =
        previousCount != 0 ? static_cast<float>(advanced) / static_cast<float>(previousCount) : 0.0f;
    previousCount = count;
    // lastPlayCursor stays as it was, so the next pass counts the skipped advance again.
    if (count == 0 || count < GetRefillThreshold())
    {
        finish();
        return;
    }
    stats.bytesWritten = count;
    for (uint32_t i = tunes.count; i-- > 0;)
    {
        if (tunes[i].finished)
        {
            tunes.RemoveAt(i);
        }
    }
    const uint32_t half = size / 2;
    const uint32_t writeIndex = write / 2;
    // The write cursor has passed these samples, so they can no longer be changed. They go through
    // the effects once more to bring the committed state up to the cursor, and the result is
    // dropped. Zeroing readies the slot for the next lap, where RenderQueue adds to it.
    for (uint32_t i = committedPosition % half; i != writeIndex; i = (i + 1) % half)
    {
        float passed = mixBuffer[i];
        for (VSynthEffect* effect : effects)
        {
            effect->Process(&passed, 0);
        }
        mixBuffer[i] = 0.0f;
    }
    for (VSynthEffect* effect : effects)
    {
        // Must follow the loop above, so that the speculative pass starts where the committed
        // samples end.
        effect->SaveState();
    }
    RenderQueue(play, write, count);
    for (uint32_t n = 0, i = writeIndex; n < count / 2; ++n, i = (i + 1) % half)
    {
        // A copy: mixBuffer keeps the unfiltered mix, so the next pass can add tunes to it and
        // filter it again.
        float w = mixBuffer[i];
        for (VSynthEffect* effect : effects)
        {
            effect->Process(&w, 1);
        }
        sampleBuffer[i] = ConvertSample(w);
    }
    committedPosition = writeIndex;
    platform::SoundRegion region;
    if (buffer->Lock(write, count, false, region))
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(sampleBuffer.data());
        std::memcpy(region.part1, bytes + (write & ~1u),
                    std::min<uint32_t>(region.bytes1, size - (write & ~1u)));
        if (region.part2 != nullptr)
        {
            std::memcpy(region.part2, bytes, std::min(region.bytes2, size));
        }
        // Read again so that the next pass measures its advance from this moment; a failed lock
        // leaves lastPlayCursor alone.
        buffer->GetCurrentPosition(play, write);
        buffer->Unlock(region);
        lastPlayCursor = play;
    }
    finish();
}

// --- effects ---

void VMultiSynthVoice::ApplyEffectWord(uint32_t word)
{
    std::lock_guard<platform::Mutex> guard(GetVoiceMutex());
    switch (word >> 30)
    {
        case 0:
            // From the top: 10 bits of high delay, 8 of low delay, then 4 each for dry, wet and
            // attenSpeed. 0x0C832F73 gives 200 ms, 50 ms, 1.0, 7/15 and 3.
            highDelay = static_cast<float>((word >> 20) & 0x3FF);
            lowDelay = static_cast<float>((word >> 12) & 0xFF);
            dry = static_cast<float>((word >> 8) & 0xF) / 15.0f;
            wet = static_cast<float>((word >> 4) & 0xF) / 15.0f;
            attenSpeed = static_cast<float>(word & 0xF);
            break;
        case 1:
            filters = (word & 1) != 0;
            break;
        case 2:
            dcRemoval = (word & 1) != 0;
            break;
        default:
            return;
    }
    SetEffects();
}

void VMultiSynthVoice::SetEffects()
{
    std::lock_guard<platform::Mutex> guard(GetVoiceMutex());
    for (VSynthEffect* effect : effects)
    {
        delete effect;
    }
    effects.RemoveAll();
    // Each effect works on the output of the one added before it, so the order here shapes the
    // sound.
    if (dcRemoval)
    {
        effects.Add(new VSynthDCRemover(0.005f, rate, 1.0f));
    }
    if (filters)
    {
        effects.Add(new VSynthOnePole(VSynthOnePole::kLowPass, kLowPassRc, sampleTime));
        effects.Add(new VSynthOnePole(VSynthOnePole::kHighPass, kHighPassRc, sampleTime));
    }
    // A low delay under 1 ms would let the golden-ratio walk run on forever.
    const float low = std::max(lowDelay, 1.0f);
    if (highDelay > 0.0f && low <= highDelay && wet > 0.0f)
    {
        int32_t combs = 0;
        // Each delay is the last one divided by the golden ratio: from 200 ms down to 50 the walk
        // takes 200, 123.6 and 76.4, and stops at 47.2.
        for (float d = highDelay; d >= low && combs < kMaxCombs; d /= kGoldenRatio)
        {
            if (VSynthComb::LengthFor(d, rate) >= 1)
            {
                effects.Add(new VSynthComb(d, rate, dry, wet, attenSpeed));
                ++combs;
            }
        }
    }
}
