// Streamed voices: the command queue and the thread-side buffer steps.
#include "audio/VStreamVoice.h"

#include "audio/SoundUnits.h"
#include "audio/VAudioMgr.h"
#include "audio/VSoundSource.h"
#include "platform/Mutex.h"
#include "platform/Sound.h"

#include <cstring>
#include <mutex>

// Lets callers steer a playing buffer without touching it: requests become queued commands, and a
// refill runs the queue before it looks at the cursors. RefillFromData then measures how far the
// play cursor has moved since lastPlayCursor, overwrites that stretch through ReadData and moves
// the mark up. Once the data ends, it blanks passed stretches for one lap and stops at 0, which
// TakeCursors recognises on a later refill and answers with a rewind. The shared mutex must be
// recursive because these steps lock it again inside one another.
platform::Mutex& VStreamVoice::GetVoiceMutex()
{
    // Never destroyed: voices may be deleted by the music thread at any point of shutdown.
    static platform::Mutex* mutex = new platform::Mutex(platform::Mutex::Kind::Recursive);
    return *mutex;
}

VStreamVoice::VStreamVoice()
{
    GetVoiceMutex();
    commands.SetFixed(true);
}

VStreamVoice::~VStreamVoice() = default;

void VStreamVoice::Queue(const VStreamCommand& command)
{
    std::lock_guard<platform::Mutex> guard(GetVoiceMutex());
    commands.Add(command);
}

VSound* VStreamVoice::Play(bool loop)
{
    VStreamCommand command;
    command.kind = VStreamCommand::kPlay;
    command.argument.loop = loop ? 1 : 0;
    Queue(command);
    // Queued behind the play command, so each start sends the current gain and pan again.
    ApplyVolume();
    ApplyPan();
    return this;
}

void VStreamVoice::Stop()
{
    Queue({VStreamCommand::kStop, {}});
}

void VStreamVoice::Reset()
{
    Queue({VStreamCommand::kRewind, {}});
}

void VStreamVoice::Update() {}

void VStreamVoice::SetVolume(float gain)
{
    volume = gain;
    ApplyVolume();
}

void VStreamVoice::ApplyVolume()
{
    VStreamCommand command;
    command.kind = VStreamCommand::kVolume;
    // The product is taken now, on the calling thread. A later change of master or group volume
    // has no effect on this voice until ApplyVolume runs again.
    command.argument.value = GetGroupGain() * volume;
    Queue(command);
}

void VStreamVoice::SetPan(float newPan)
{
    pan = newPan;
    ApplyPan();
}

void VStreamVoice::ApplyPan()
{
    VStreamCommand command;
    command.kind = VStreamCommand::kPan;
    command.argument.value = pan;
    Queue(command);
}

void VStreamVoice::SendEffect(uint32_t word)
{
    VStreamCommand command;
    command.kind = VStreamCommand::kEffect;
    command.argument.word = word;
    Queue(command);
}

VStreamVoice* VStreamVoice::GetStreamVoice()
{
    return this;
}

void VStreamVoice::Lock()
{
    GetVoiceMutex().Lock();
}

void VStreamVoice::Unlock()
{
    GetVoiceMutex().Unlock();
}

bool VStreamVoice::Open()
{
    return true;
}

void VStreamVoice::Close() {}

void VStreamVoice::RunCommands()
{
    // Held until the queue is emptied, so a command added by another thread cannot be erased
    // before it has run.
    std::lock_guard<platform::Mutex> guard(GetVoiceMutex());
    for (const VStreamCommand& command : commands)
    {
        switch (command.kind)
        {
            case VStreamCommand::kPlay:
                DoPlay(command.argument.loop != 0, false);
                break;
            case VStreamCommand::kStop:
                DoStop();
                break;
            case VStreamCommand::kRewind:
                DoRewind();
                break;
            case VStreamCommand::kVolume:
                DoSetVolume(command.argument.value);
                break;
            case VStreamCommand::kPan:
                DoSetPan(command.argument.value);
                break;
            case VStreamCommand::kEffect:
                ApplyEffectWord(command.argument.word);
                break;
            default:
                break;
        }
    }
    commands.RemoveAll();
}

void VStreamVoice::Refill(VRefillStats&)
{
    RunCommands();
}

platform::SoundBuffer* VStreamVoice::GetBuffer() const
{
    return source != nullptr ? source->buffer.get() : nullptr;
}

uint32_t VStreamVoice::GetRefillThreshold() const
{
    const platform::SoundBuffer* buffer = GetBuffer();
    const VAudioMgr* audio = VAudioMgr::GetExisting();
    const float fraction = audio != nullptr ? audio->GetStreamUpdateFraction() : 0.25f;
    // A buffer of 88200 bytes at a fraction of 0.25 gives 22050.
    return buffer != nullptr ? static_cast<uint32_t>(static_cast<float>(buffer->GetSize()) * fraction) : 0;
}

bool VStreamVoice::IsStopped()
{
    std::lock_guard<platform::Mutex> guard(GetVoiceMutex());
    platform::SoundStatus status;
    platform::SoundBuffer* buffer = GetBuffer();
    // A missing buffer or a failed status query counts as stopped.
    return buffer == nullptr || !buffer->GetStatus(status) || !status.playing;
}

void VStreamVoice::DoPlay(bool loop, bool noWrap)
{
    std::lock_guard<platform::Mutex> guard(GetVoiceMutex());
    // The caller's loop wish is kept here, because the buffer itself wraps either way unless
    // noWrap is set.
    stopAtEnd = !loop;
    if (platform::SoundBuffer* buffer = GetBuffer())
    {
        buffer->Play(!noWrap);
    }
}

void VStreamVoice::DoStop()
{
    std::lock_guard<platform::Mutex> guard(GetVoiceMutex());
    if (platform::SoundBuffer* buffer = GetBuffer())
    {
        buffer->Stop();
    }
}

void VStreamVoice::DoRewind()
{
    std::lock_guard<platform::Mutex> guard(GetVoiceMutex());
    // Clearing both marks makes the next refill measure from position 0 and read data again
    // instead of counting down an old ending.
    ending = false;
    lastPlayCursor = 0;
    platform::SoundBuffer* buffer = GetBuffer();
    if (buffer == nullptr)
    {
        return;
    }
    buffer->Stop();
    buffer->SetCurrentPosition(0);
    platform::SoundRegion region;
    if (buffer->Lock(0, 0, true, region))
    {
        // A lock of the whole buffer from offset 0 does not wrap, so the first part covers it.
        FillFromStart(static_cast<uint8_t*>(region.part1), region.bytes1);
        buffer->Unlock(region);
    }
}

void VStreamVoice::DoSetVolume(float gain)
{
    std::lock_guard<platform::Mutex> guard(GetVoiceMutex());
    if (platform::SoundBuffer* buffer = GetBuffer())
    {
        buffer->SetVolume(GainToHundredthsDb(gain));
    }
}

void VStreamVoice::DoSetPan(float newPan)
{
    std::lock_guard<platform::Mutex> guard(GetVoiceMutex());
    if (platform::SoundBuffer* buffer = GetBuffer())
    {
        buffer->SetPan(PanToHundredthsDb(newPan));
    }
}

void VStreamVoice::ApplyEffectWord(uint32_t) {}

void VStreamVoice::FillFromStart(uint8_t* region, uint32_t bytes)
{
    std::memset(region, 0, bytes);
}

bool VStreamVoice::ReadData(uint8_t* destination, uint32_t bytes)
{
    std::memset(destination, 0, bytes);
    return true;
}

bool VStreamVoice::TakeCursors(platform::SoundBuffer& buffer, uint32_t& play, uint32_t& write)
{
    if (IsStopped())
    {
        // Only a voice that is still ending is rewound; one stopped by request keeps its position
        // and contents.
        if (ending && buffer.GetCurrentPosition(play, write) && play == 0 && write == 0)
        {
            DoRewind();
        }
        return false;
    }
    return buffer.GetCurrentPosition(play, write);
}

void VStreamVoice::RefillFromData()
{
    RunCommands();
    std::lock_guard<platform::Mutex> guard(GetVoiceMutex());
    platform::SoundBuffer* buffer = GetBuffer();
    if (buffer == nullptr)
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
    // Adding size before the modulo handles a wrapped cursor: with size 1000, a mark at 900 and
    // play at 100, 200 bytes have passed. A full lap between two refills would read as 0.
    const uint32_t advanced = (play + size - lastPlayCursor) % size;
    if (ending)
    {
        // What the cursor passed is silence now; once a whole lap since the
        // data ended has played, the sound is over.
        platform::SoundRegion played;
        if (advanced > 0 && buffer->Lock(lastPlayCursor, advanced, false, played))
        {
            std::memset(played.part1, 0, played.bytes1);
            if (played.part2 != nullptr)
            {
                std::memset(played.part2, 0, played.bytes2);
            }
            buffer->Unlock(played);
        }
        lastPlayCursor = play;
        endCountdown -= static_cast<int64_t>(advanced);
        if (endCountdown <= 0)
        {
            DoStop();
            // The ending flag stays set, and together with position 0 it triggers the rewind on a
            // later refill.
            buffer->SetCurrentPosition(0);
        }
        return;
    }
    // The mark is left alone here, so small advances add up until they exceed the threshold.
    if (advanced <= GetRefillThreshold())
    {
        return;
    }
    platform::SoundRegion region;
    // A failed lock also leaves the mark, so the next refill retries the same stretch.
    if (!buffer->Lock(lastPlayCursor, advanced, false, region))
    {
        return;
    }
    // A stretch that crosses the buffer's end comes back as two parts, filled in play order.
    uint8_t* parts[2] = {static_cast<uint8_t*>(region.part1), static_cast<uint8_t*>(region.part2)};
    const uint32_t sizes[2] = {region.bytes1, region.bytes2};
    for (int i = 0; i < 2; ++i)
    {
        if (parts[i] == nullptr || sizes[i] == 0)
        {
            continue;
        }
        if (ending)
        {
            // The data already ended in the first part.
            std::memset(parts[i], 0, sizes[i]);
            continue;
        }
        if (ReadData(parts[i], sizes[i]))
        {
            // Everything up to here plays out before the silence: one more lap.
            ending = true;
            // The bytes just written lie behind the play cursor and are heard on its next pass,
            // hence a full buffer size to count down.
            endCountdown = size;
        }
    }
    buffer->Unlock(region);
    lastPlayCursor = play;
}
