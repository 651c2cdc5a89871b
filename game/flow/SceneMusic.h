// SceneMusic: the scenes' tunes on the game's one synthesiser voice (the
// "MultiSynth" music object): the intro's and the ending's "CutsceneTune"
// and the death fanfare. Nothing plays without the voice. While the
// cutscene flag is set (the ending's tune under the title and the credits)
// the tune is left running; the credits stop it and clear the flag.
#pragma once

#include "foundation/HashedString.h"

namespace scenemusic
{
constexpr const char* kCutsceneTune = "CutsceneTune";
constexpr const char* kIntroTuneFile = "maj7.vm2";
constexpr const char* kEndingTuneFile = "bigdeal.vm2";
constexpr const char* kDeathFanfare = "DeathFanfareTune";
constexpr const char* kDeathFanfareFile = "sickle.vm2";

// The tune of the file under the key, at the music volume, unless a tune of
// that key plays already.
void Play(const char* file, const char* key);
bool IsPlaying(const char* key);
void Stop(const char* key);
// The death fanfare, on the player's death.
void PlayDeathFanfare();

bool IsCutsceneMusicActive();
void SetCutsceneMusicActive(bool active);
} // namespace scenemusic
