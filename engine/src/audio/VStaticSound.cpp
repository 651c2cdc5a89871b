// Static sounds and their plays.
#include "audio/VStaticSound.h"

#include "audio/SoundUnits.h"
#include "audio/VAudioMgr.h"
#include "audio/VSoundPlay.h"
#include "audio/VSoundSource.h"
#include "foundation/Timer.h"
#include "foundation/VLog.h"

// Starts overlapping copies of one sound by giving each play its own duplicate of the source's
// buffer. The static sound owns the plays it lists: Reset, Update and the destructor delete them,
// so a handle returned by Play is valid until then. A play computes its gain from its owner's
// current volume and group, which is how a change on the static sound reaches copies already
// running.
VStaticSound::~VStaticSound()
{
    Reset();
}

bool VStaticSound::CanPlay()
{
    const float now = gTimer.GetTime();
    // A negative time means nothing has played yet. After a play at 10.00 s, a request at 10.03 is
    // refused and one at 10.06 passes.
    if (lastPlayTime + 0.05f < now || lastPlayTime < 0.0f)
    {
        lastPlayTime = now;
        return true;
    }
    return false;
}

VSound* VStaticSound::Play(bool loop)
{
    VAudioMgr* audio = VAudioMgr::GetExisting();
    // CanPlay comes last because it records the time: a request refused for a missing buffer or
    // device does not use up the throttle interval.
    if (source == nullptr || source->buffer == nullptr || audio == nullptr || audio->GetDevice() == nullptr ||
        !CanPlay())
    {
        return nullptr;
    }
    auto duplicate = audio->GetDevice()->DuplicateBuffer(*source->buffer);
    if (duplicate == nullptr)
    {
        VLog::Log("Sound: the device could not duplicate a buffer");
        return nullptr;
    }
    auto* play = new VSoundPlay(this, std::move(duplicate));
    play->Play(loop);
    plays.Add(play);
    return play;
}

void VStaticSound::Stop()
{
    for (VSoundPlay* play : plays)
    {
        play->Stop();
    }
}

void VStaticSound::Reset()
{
    for (VSoundPlay* play : plays)
    {
        delete play;
    }
    plays.RemoveAll();
}

void VStaticSound::Update()
{
    // Runs backwards so that RemoveAt shifts only entries already checked.
    for (uint32_t i = plays.count; i-- > 0;)
    {
        if (!plays[i]->IsPlaying())
        {
            delete plays[i];
            plays.RemoveAt(i);
        }
    }
}

void VStaticSound::SetVolume(float gain)
{
    volume = gain;
    ApplyVolume();
}

void VStaticSound::ApplyVolume()
{
    for (VSoundPlay* play : plays)
    {
        play->ApplyVolume();
    }
}

void VStaticSound::SetPan(float newPan)
{
    pan = newPan;
    ApplyPan();
}

void VStaticSound::ApplyPan()
{
    for (VSoundPlay* play : plays)
    {
        play->ApplyPan();
    }
}

void VStaticSound::SendEffect(uint32_t word)
{
    for (VSoundPlay* play : plays)
    {
        play->SendEffect(word);
    }
}

VSoundPlay::VSoundPlay(VStaticSound* ownerSound, std::unique_ptr<platform::SoundBuffer> duplicate)
    : owner(ownerSound), buffer(std::move(duplicate))
{
}

VSoundPlay::~VSoundPlay() = default;

VSound* VSoundPlay::Play(bool loop)
{
    if (buffer == nullptr)
    {
        return nullptr;
    }
    buffer->Play(loop);
    ApplyVolume();
    ApplyPan();
    return this;
}

void VSoundPlay::Stop()
{
    if (buffer != nullptr)
    {
        buffer->Stop();
    }
}

void VSoundPlay::Reset()
{
    // With the buffer gone IsPlaying turns false, so the owner's next Update deletes this play.
    buffer.reset();
}

bool VSoundPlay::IsPlaying() const
{
    platform::SoundStatus status;
    return buffer != nullptr && buffer->GetStatus(status) && status.playing;
}

void VSoundPlay::SetVolume(float gain)
{
    volume = gain;
    ApplyVolume();
}

void VSoundPlay::ApplyVolume()
{
    if (buffer != nullptr && owner != nullptr)
    {
        // Group gain 0.5, play volume 0.5 and owner volume 0.8 multiply to 0.2 before the
        // conversion.
        buffer->SetVolume(GainToHundredthsDb(owner->GetGroupGain() * volume * owner->volume));
    }
}

void VSoundPlay::SetPan(float newPan)
{
    pan = newPan;
    ApplyPan();
}

void VSoundPlay::ApplyPan()
{
    if (buffer != nullptr)
    {
        buffer->SetPan(PanToHundredthsDb(pan));
    }
}
