// HolmakGame: the music object (the synthesiser sound "MultiSynth"), the
// change callbacks of the game's audio variables that reach it as effect
// words, its rebuild at a new output rate, the title theme and the dialog
// blips.
#include "game/application/HolmakGame.h"

#include "audio/VAudioMgr.h"
#include "audio/VMultiSynthVoice.h"
#include "audio/VSynthTune.h"
#include "foundation/VConfigVar.h"
#include "foundation/VLog.h"
#include "menus/VMenuMgr.h"
#include "shell/ConfigLookup.h"

#include <cstdint>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// Effect words: bits 30-31 name the kind.
constexpr uint32_t kFilterWord = 1u << 30;
constexpr uint32_t kDcWord = 2u << 30;

// The ducked volume of the music: full with no menu, 0.35 under a menu.
float DuckedVolume()
{
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    const float opacity = menus != nullptr ? menus->GetPauseOpacity() : 0.0f;
    return 1.0f - opacity * 0.65f;
}

// A field of the reverb word: value limited to [0, top] and truncated. A
// value that is no number (a hand-edited settings file) counts as 0.
uint32_t Field(float value, uint32_t top)
{
    if (!(value > 0.0f))
    {
        return 0;
    }
    if (value >= static_cast<float>(top))
    {
        return top;
    }
    return static_cast<uint32_t>(value);
}

float ReverbValue(const char* key, float def)
{
    return ReadConfigFloat(Id("Reverb"), Id(key), def);
}

VMultiSynthVoice* SynthOf(VSound* sound)
{
    return dynamic_cast<VMultiSynthVoice*>(sound);
}

HolmakGame* Game()
{
    return HolmakGame::GetExisting();
}
} // namespace

uint32_t HolmakGame::ReverbEffectWord()
{
    if (!ReadConfigBool(Id("Audio"), Id("Reverb"), true))
    {
        return 0;
    }
    const uint32_t h = Field(ReverbValue("HighDelay", 200.0f), 1023);
    const uint32_t l = Field(ReverbValue("LowDelay", 40.0f), 255);
    const uint32_t d = Field(ReverbValue("DryMix", 1.0f) * 15.0f, 15);
    const uint32_t w = Field(ReverbValue("WetMix", 0.2f) * 15.0f, 15);
    const uint32_t a = Field(ReverbValue("AttenSpeed", 5.0f), 15);
    return (h & 0x3FF) << 20 | (l & 0xFF) << 12 | (d & 0xF) << 8 | (w & 0xF) << 4 | (a & 0xF);
}

void HolmakGame::OnReverbChanged()
{
    HolmakGame* game = Game();
    if (game != nullptr && game->mMultiSynth != nullptr)
    {
        game->mMultiSynth->SendEffect(ReverbEffectWord());
    }
}

void HolmakGame::OnFiltersChanged()
{
    HolmakGame* game = Game();
    if (game != nullptr && game->mMultiSynth != nullptr)
    {
        const bool on = ReadConfigBool(Id("Audio"), Id("Filters"), true);
        game->mMultiSynth->SendEffect(kFilterWord | (on ? 1u : 0u));
    }
}

void HolmakGame::OnDcBiasChanged()
{
    HolmakGame* game = Game();
    if (game != nullptr && game->mMultiSynth != nullptr)
    {
        const bool on = ReadConfigBool(Id("Audio"), Id("DCBias"), true);
        game->mMultiSynth->SendEffect(kDcWord | (on ? 1u : 0u));
    }
}

VSound* HolmakGame::CreateMusicObject()
{
    // A second reference would keep the old voice alive through a rate change.
    if (mMultiSynth != nullptr)
    {
        return mMultiSynth;
    }
    VAudioMgr* audio = VAudioMgr::GetExisting();
    if (audio == nullptr)
    {
        return nullptr;
    }
    VSound* sound = audio->LoadSound(nullptr, Id("MultiSynth"), HashedString::None(), true);
    mMultiSynth = sound;
    if (sound == nullptr)
    {
        VLog::Log("The music synthesiser could not be made; the game plays without music.");
        return nullptr;
    }
    sound->Play(true);
    mDuckedVolume = DuckedVolume();
    sound->SetVolume(mDuckedVolume);
    OnReverbChanged();
    OnFiltersChanged();
    OnDcBiasChanged();
    return sound;
}

void HolmakGame::OnMultiSynthRateChanged()
{
    VBaseGame::OnAudioConfigChanged();
    HolmakGame* game = Game();
    VAudioMgr* audio = VAudioMgr::GetExisting();
    if (game == nullptr || audio == nullptr)
    {
        return;
    }
    const bool hadMusic = game->mMultiSynth != nullptr;
    VArray<VSynthTunePlay> tunes;
    if (hadMusic)
    {
        if (VMultiSynthVoice* synth = SynthOf(game->mMultiSynth))
        {
            synth->GetTunes(tunes);
        }
        audio->ReleaseSound(Id("MultiSynth"));
        game->mMultiSynth = nullptr;
    }
    const VConfigVar* rate = FindConfigVar(Id("Audio"), Id("MultiSynthRate"));
    if (rate != nullptr && rate->type == VConfigVarType::Int)
    {
        audio->synthRate = rate->value.i;
    }
    if (!hadMusic)
    {
        return;
    }
    // Effects are queued on the voice and tunes set under its mutex, so the
    // order of the two does not reach the listener.
    if (VMultiSynthVoice* synth = SynthOf(game->CreateMusicObject()); synth != nullptr && tunes.count > 0)
    {
        synth->SetTunes(tunes);
    }
}

void HolmakGame::PlayTitleTheme()
{
    static const HashedString themeId = Id("TitleThemeTune");
    VMultiSynthVoice* synth = SynthOf(mMultiSynth);
    if (synth == nullptr || synth->IsPlaying(themeId))
    {
        return;
    }
    const VSynthTune tune("theme.vm2");
    synth->PlayTune(tune, themeId, 1);
}

void HolmakGame::StopTitleTheme()
{
    static const HashedString themeId = Id("TitleThemeTune");
    VMultiSynthVoice* synth = SynthOf(mMultiSynth);
    if (synth != nullptr && synth->IsPlaying(themeId))
    {
        synth->StopTune(themeId);
    }
}

void HolmakGame::PlayDialogSound(int32_t cue)
{
    static const HashedString blipId = Id("DialogText");
    if (cue != 1 && cue != 6)
    {
        return;
    }
    VMultiSynthVoice* synth = SynthOf(mMultiSynth);
    if (synth == nullptr)
    {
        return;
    }
    // A blip still sounding is not started again on top of itself.
    const VSynthTune tune(kDialogTuneFile);
    synth->PlayTune(tune, blipId, 2);
}
