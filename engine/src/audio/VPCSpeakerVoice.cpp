// The square-wave voice and its source.
#include "audio/VPCSpeakerVoice.h"

#include "audio/VAudioMgr.h"
#include "audio/VPCSpeakerSource.h"
#include "platform/Mutex.h"
#include "platform/Sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace
{
// Plays note sequences as one square wave through a ring of samples. Sequences share the ring and
// stay sorted by key; each overwrites what lower keys put there, so the highest key is heard while
// the others keep time. Refill measures how far playback has moved, drops finished sequences,
// renders the rest and copies the new stretch out. Positions are byte offsets into the ring, and
// the voice mutex guards the queue.
constexpr float kTwoPi = 6.2831855f;
} // namespace

bool VPCSpeakerSource::Open(const char*)
{
    format = {1, VPCSpeakerVoice::kRate, 16};
    return true;
}

void VPCSpeakerSource::Fill(platform::SoundRegion& region)
{
    std::memset(region.part1, 0, region.bytes1);
}

VSound* VPCSpeakerSource::CreateSound()
{
    auto* voice = new VPCSpeakerVoice(buffer != nullptr ? buffer->GetSize() : 0);
    if (VAudioMgr* audio = VAudioMgr::GetExisting())
    {
        audio->QueueVoiceStart(voice);
    }
    return voice;
}

VPCSpeakerVoice::VPCSpeakerVoice(uint32_t bufferBytes) : samples(bufferBytes / 2, 0)
{
    const double step = std::pow(2.0, 1.0 / 12.0);
    for (int i = 0; i < 108; ++i)
    {
        // Cycles per sample for each semitone: entry 57 is 440 Hz and entry 69 is 880 Hz, or 880 /
        // 44100, about 0.02.
        noteTable[i] = static_cast<float>(std::pow(step, i - 57) * 440.0 / kRate);
    }
    Silence();
}

void VPCSpeakerVoice::AddSequence(const VSpeakerTune& tune)
{
    std::lock_guard<platform::Mutex> guard(GetVoiceMutex());
    VSpeakerSequence sequence;
    sequence.notes = tune.notes;
    sequence.loop = tune.loop;
    sequence.key = tune.key;
    const int64_t size = static_cast<int64_t>(samples.size() * 2);
    int64_t highest = -1;
    for (const VSpeakerSequence& other : sequences)
    {
        if (other.key > tune.key && other.writePosition != -1)
        {
            int64_t at = other.writePosition;
            // A position below the play cursor lies on the next lap: with size 1000 and the cursor
            // at 900, 100 counts as 1100. The start is then 1100 % 1000 = 100, the end of what
            // higher keys have already written, which this sequence must not overwrite.
            if (at < static_cast<int64_t>(lastPlayCursor))
            {
                at += size;
            }
            highest = std::max(highest, at);
        }
    }
    if (highest >= 0 && size > 0)
    {
        sequence.startWritingPosition = static_cast<int32_t>(highest % size);
    }
    sequences.Add(sequence);
    // Stable, so of two equal keys the one added later is rendered later and heard.
    std::stable_sort(sequences.begin(), sequences.end(),
                     [](const VSpeakerSequence& a, const VSpeakerSequence& b) { return a.key < b.key; });
}

void VPCSpeakerVoice::Silence()
{
    std::lock_guard<platform::Mutex> guard(GetVoiceMutex());
    sequences.RemoveAll();
    VSpeakerTune rest;
    ParseSpeakerTune("1R", rest);
    // A looping rest at key 0 stays under the tunes and writes zeros, so old samples do not come
    // round again once the tunes end.
    rest.loop = true;
    rest.key = 0;
    AddSequence(rest);
}

void VPCSpeakerVoice::RenderSequence(VSpeakerSequence& s, uint32_t play, uint32_t write, uint32_t count)
{
    const uint32_t size = static_cast<uint32_t>(samples.size() * 2);
    if (size == 0)
    {
        return;
    }
    if (s.writePosition < 0)
    {
        s.writePosition = static_cast<int32_t>(write);
    }
    const uint32_t stopAtPlay = play & ~1u;
    const uint32_t stopAtEnd = ((write + count) % size) & ~1u;
    uint32_t at = static_cast<uint32_t>(s.writePosition) % size & ~1u;
    // Until startWritingPosition is reached the sequence moves through its notes but writes
    // nothing, so it comes in at the right point of its tune.
    bool writing = s.startWritingPosition < 0;
    const float tick = 1.0f / kRate;
    while (at != stopAtPlay && at != stopAtEnd && !s.finished)
    {
        if (s.notes.count == 0)
        {
            s.finished = !s.loop;
            if (s.loop)
            {
                // Nothing to play: silence.
                if (writing)
                {
                    samples[at / 2] = 0;
                }
                at = (at + 2) % size;
                continue;
            }
            break;
        }
        if (!writing && static_cast<int32_t>(at) == s.startWritingPosition)
        {
            writing = true;
            s.startWritingPosition = -1;
        }
        const VSpeakerNote& note = s.notes[static_cast<uint32_t>(s.noteIndex)];
        // The sign of the cosine makes the square wave; 0.25 becomes the sample 8191 and -0.25
        // becomes -8193.
        const float value = std::cos(s.phase) > 0.0f ? 0.25f : -0.25f;
        int32_t sample = -32768 - static_cast<int32_t>((value + 1.0f) * 0.5f * -65535.0f);
        const bool rest = note.noteIndex < 0 || note.noteIndex > 107;
        // hold is the sounding share of the note: 0.75 of 0.2 s gives 0.15 s of tone, then
        // silence.
        if (rest || s.noteTime >= note.hold * note.duration)
        {
            sample = 0;
        }
        if (writing)
        {
            samples[at / 2] = static_cast<int16_t>(sample);
        }
        // A rest has no pitch: the phase waits.
        if (!rest)
        {
            s.phase += noteTable[note.noteIndex] * kTwoPi;
            while (s.phase > kTwoPi)
            {
                s.phase -= kTwoPi;
            }
        }
        s.noteTime += tick;
        for (uint32_t guardSteps = 0; !s.finished; ++guardSteps)
        {
            const float duration = s.notes[static_cast<uint32_t>(s.noteIndex)].duration;
            if (!(s.noteTime > duration))
            {
                break;
            }
            // The time left over goes to the next note, so rounding to whole samples does not add
            // up; max keeps a negative duration from adding time.
            s.noteTime -= std::max(duration, 0.0f);
            if (++s.noteIndex >= static_cast<int32_t>(s.notes.count))
            {
                s.noteIndex = 0;
                s.finished = !s.loop;
            }
            // Notes of no length cannot hold the time; end instead of spinning.
            if (guardSteps > s.notes.count)
            {
                s.finished = true;
            }
        }
        at = (at + 2) % size;
    }
    s.writePosition = static_cast<int32_t>(at);
}

void VPCSpeakerVoice::Refill(VRefillStats&)
{
    RunCommands();
    std::lock_guard<platform::Mutex> guard(GetVoiceMutex());
    platform::SoundBuffer* buffer = GetBuffer();
    if (buffer == nullptr || samples.empty())
    {
        return;
    }
    uint32_t play = 0;
    uint32_t write = 0;
    if (!TakeCursors(*buffer, play, write))
    {
        return;
    }
    const uint32_t size = buffer->GetSize();
    const uint32_t advanced = (play + size - lastPlayCursor) % size;
    const uint32_t gap = (write + size - play) % size;
    // Twice the distance played leaves a reserve for a late pass; size - gap keeps the write from
    // running past the play cursor.
    const uint32_t count = std::min(2 * advanced, size - gap) & ~1u;
    // lastPlayCursor is not moved here, so a short advance adds up until it is worth writing.
    if (count <= GetRefillThreshold())
    {
        return;
    }
    for (uint32_t i = sequences.count; i-- > 0;)
    {
        if (sequences[i].finished)
        {
            sequences.RemoveAt(i);
        }
    }
    for (VSpeakerSequence& sequence : sequences)
    {
        RenderSequence(sequence, play, write, count);
    }
    platform::SoundRegion region;
    if (!buffer->Lock(write, count, false, region))
    {
        return;
    }
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(samples.data());
    std::memcpy(region.part1, bytes + (write & ~1u), region.bytes1);
    if (region.part2 != nullptr)
    {
        std::memcpy(region.part2, bytes, region.bytes2);
    }
    // Taken after the copy, so the next pass counts its advance from here.
    buffer->GetCurrentPosition(play, write);
    buffer->Unlock(region);
    lastPlayCursor = play;
}
