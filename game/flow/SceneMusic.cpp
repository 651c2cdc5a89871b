// The scenes' tunes.
#include "game/flow/SceneMusic.h"

#include "audio/VMultiSynthVoice.h"
#include "audio/VSynthTune.h"
#include "game/application/HolmakGame.h"

namespace scenemusic
{
namespace
{
// The music kind of the voice's queue: the music volume.
constexpr int32_t kMusicKind = 1;

// Shared by all scenes and tied to no game object, so it keeps its value until
// SetCutsceneMusicActive changes it.
bool gCutsceneActive = false;

VMultiSynthVoice* Voice()
{
    const HolmakGame* game = HolmakGame::GetExisting();
    // Null too when the game's music object is of another type; Play and Stop then do nothing and
    // IsPlaying answers false.
    return game != nullptr ? dynamic_cast<VMultiSynthVoice*>(game->GetMultiSynth()) : nullptr;
}
} // namespace

void Play(const char* file, const char* key)
{
    VMultiSynthVoice* voice = Voice();
    const HashedString id = HashedString::FromText(key);
    // Tested before the tune is built, so asking again for a running key neither restarts it nor
    // constructs the tune a second time.
    if (voice == nullptr || voice->IsPlaying(id))
    {
        return;
    }
    const VSynthTune tune(file);
    voice->PlayTune(tune, id, kMusicKind);
}

bool IsPlaying(const char* key)
{
    VMultiSynthVoice* voice = Voice();
    return voice != nullptr && voice->IsPlaying(HashedString::FromText(key));
}

void Stop(const char* key)
{
    VMultiSynthVoice* voice = Voice();
    const HashedString id = HashedString::FromText(key);
    if (voice != nullptr && voice->IsPlaying(id))
    {
        voice->StopTune(id);
    }
}

void PlayDeathFanfare()
{
    Play(kDeathFanfareFile, kDeathFanfare);
}

bool IsCutsceneMusicActive()
{
    return gCutsceneActive;
}

void SetCutsceneMusicActive(bool active)
{
    gCutsceneActive = active;
    // The flag is stored even without a game, but the game is told only if it exists at this
    // moment.
    if (HolmakGame* game = HolmakGame::GetExisting())
    {
        game->SetMusicHeldByScene(active);
    }
}
} // namespace scenemusic
