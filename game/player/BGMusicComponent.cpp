// BGMusicComponent: tune changes and the delayed start.
#include "game/player/BGMusicComponent.h"

#include "audio/VMultiSynthVoice.h"
#include "audio/VSound.h"
#include "audio/VSynthTune.h"
#include "foundation/VCoreApp.h"
#include "foundation/VTickMgr.h"
#include "game/application/HolmakGame.h"

#include <cctype>

namespace
{
// Keeps a room tune and an override and plays whichever is current through one player function
// that the components share. A change of the current tune silences the player and arms StartDelay;
// PostTick counts it down and starts whatever is current by then, so quick changes in a row play
// only the last. An immediate override skips the wait.
VMultiSynthVoice* MusicSynth()
{
    auto* game = dynamic_cast<HolmakGame*>(VCoreApp::GetStored());
    VSound* sound = game != nullptr ? game->GetMultiSynth() : nullptr;
    return sound != nullptr ? dynamic_cast<VMultiSynthVoice*>(sound->GetStreamVoice()) : nullptr;
}

HashedString MusicVoice()
{
    static const HashedString voice = HashedString::FromText("BGMusicTune");
    return voice;
}

void PlayMusicOnGameSynth(const VString& file)
{
    VMultiSynthVoice* synth = MusicSynth();
    if (synth == nullptr)
    {
        return;
    }
    // Stops first, because an empty file name means silence and takes the return below.
    synth->StopTune(MusicVoice());
    if (file.IsEmpty())
    {
        return;
    }
    const auto* game = dynamic_cast<const HolmakGame*>(VCoreApp::GetStored());
    const VString path = game != nullptr ? game->ResolveTemplatePath(file) : file;
    synth->PlayTune(VSynthTune(path.GetText()), MusicVoice(), 1);
}

BGMusicComponent::TunePlayerFn gMusicPlayer = &PlayMusicOnGameSynth;
} // namespace

void BGMusicComponent::SetTunePlayer(TunePlayerFn fn)
{
    gMusicPlayer = fn != nullptr ? fn : &PlayMusicOnGameSynth;
}

BGMusicComponent::BGMusicComponent()
{
    groupMask = kTickMask;
    if (VTickMgr* ticks = VTickMgr::GetInstance())
    {
        ticks->CreateTickable(this, kTickMask);
    }
}

BGMusicComponent::~BGMusicComponent()
{
    if (VTickMgr* ticks = VTickMgr::GetExisting())
    {
        ticks->DestroyTickable(this, kTickMask);
    }
}

HashedString BGMusicComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("BGMusic");
    return name;
}

VString BGMusicComponent::TuneFile(const VString& name)
{
    const char* text = name.GetText();
    const int32_t length = name.GetLength();
    static const char suffix[] = ".vm2";
    // Names shorter than the suffix skip the loop, which would otherwise index before the text.
    // "Cave.VM2" comes back as it is, "cave" becomes "cave.vm2".
    bool has = length >= 4;
    for (int32_t i = 0; has && i < 4; ++i)
    {
        has = std::tolower(static_cast<unsigned char>(text[length - 4 + i])) == suffix[i];
    }
    return has ? name : name + suffix;
}

void BGMusicComponent::SetTune(const VString& name)
{
    if (name == CurrentTune())
    {
        return;
    }
    Tune = name;
    // Under an override the new room tune is only stored; it is heard once the override is
    // cleared.
    if (Override.IsEmpty())
    {
        StartDelay = kStartDelay;
        gMusicPlayer(VString());
    }
}

void BGMusicComponent::SetOverride(const VString& name, bool immediate)
{
    if (name == CurrentTune())
    {
        return;
    }
    Override = name;
    if (!immediate)
    {
        StartDelay = kStartDelay;
        gMusicPlayer(VString());
        return;
    }
    // A negative delay cancels a pending start, so PostTick does not start the tune a second time.
    StartDelay = -1.0f;
    StartCurrentTune();
}

void BGMusicComponent::Clear()
{
    // With an override set this only empties Tune and the next call does the stop; without one
    // this call stops the tune and the next finds nothing to change.
    SetTune(VString());
    SetOverride(VString(), false);
}

void BGMusicComponent::StartCurrentTune()
{
    const VString& name = CurrentTune();
    if (!name.IsEmpty())
    {
        gMusicPlayer(TuneFile(name));
    }
}

void BGMusicComponent::PostTick(float dt, uint8_t groupBits)
{
    // Disabled music holds the countdown rather than dropping it.
    if ((groupBits & 4) == 0 || !bMusicEnabled || !(StartDelay > 0.0f))
    {
        return;
    }
    const VBaseGame* game = dynamic_cast<const VBaseGame*>(VCoreApp::GetStored());
    const float scale = game != nullptr ? game->GetTimeScale() : 1.0f;
    // dt is game time: at a scale of 0.5 a step of 0.01 counts as 0.02 real seconds.
    StartDelay -= scale > 0.0f ? dt / scale : 0.0f;
    if (StartDelay <= 0.0f)
    {
        StartCurrentTune();
    }
}
