// The attract mode: the demonstration's load, playback and way back.
#include "game/flow/AttractModeSequence.h"

#include "entities/EntitySpawning.h"
#include "entities/VEntity.h"
#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "foundation/VSaveMgr.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/flow/DeathSequence.h"
#include "game/flow/EndingSequence.h"
#include "game/flow/LevelCompleteOutroSequence.h"
#include "game/flow/SceneStaging.h"
#include "input/VInputRecorder.h"
#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"
#include "shell/VSequenceMgr.h"

#include <cmath>
#include <string_view>
#include <string>

// The game's save guards know the scene by this key.
static_assert(std::string_view(AttractModeSequence::kName) == HolmakGame::kAttractModeScene);

namespace
{
// Also sets the lead-in countdown back to its full value, so a later start does not inherit what
// this one had left.
void StopPlayback()
{
    if (VInputRecorder* recorder = VInputRecorder::GetExisting())
    {
        recorder->Stop();
        recorder->startCountdown = VInputRecorder::kLeadInTicks;
    }
}
} // namespace

AttractModeSequence::AttractModeSequence(const VString& recordingName)
    : mRecordingName(recordingName), mValid(IsValidName(recordingName))
{
    updateMask = kFrameEnd;
    blocksInput = false;
    priority = 0;
    skipDelay = kFade;
    skipConfirmWindow = 0.0f;
    nameId = HashedString::FromText(kName);
    // Negative means open-ended; Update sets the real length once playback has stopped.
    duration = -1.0f;
    if (!mValid)
    {
        VLog::Log("Attract mode refused: its recording name is not a plain name of 1 to 32 characters");
    }
}

// Null is refused before anything reads the text. The length limit is checked here, the permitted
// characters by the recorder's own test.
bool AttractModeSequence::IsValidName(const VString& name)
{
    const char* text = name.GetText();
    return text != nullptr && std::char_traits<char>::length(text) <= static_cast<size_t>(kMaxNameLength) &&
           VInputRecorder::IsPlainName(text);
}

bool AttractModeSequence::PromptVisible(float elapsed)
{
    // The sine is shifted a quarter turn, so it starts at its peak and the prompt starts hidden. A
    // period lasts about 1.57 s, of which the prompt is hidden for about 0.39 s.
    return std::sin(4.0f * elapsed + 1.5707964f) < 0.707107f;
}

// The level falls from 1 to 0 over the first 0.65 s and climbs back over the last 0.65 s. With a
// length of 10, e = 9.675 gives 1 - 0.325 / 0.65 = 0.5. A length of 0 or less has no closing fade.
float AttractModeSequence::FadeAt(float e, float length)
{
    if (e < kFade)
    {
        return scenestaging::Clamp01(1.0f - e / kFade);
    }
    if (length > 0.0f && e >= length - kFade)
    {
        return scenestaging::Clamp01(1.0f - (length - e) / kFade);
    }
    return 0.0f;
}

bool AttractModeSequence::IsRunnable() const
{
    return mValid && VTimedSequence::IsRunnable();
}

void AttractModeSequence::Begin()
{
    VTimedSequence::Begin();
    // Set again here so that a second run does not inherit the first one's length or its already
    // spawned room.
    elapsed = 0.0f;
    duration = -1.0f;
    mSpawnPending = true;
    // A refused name stops here, before the world is reset or a file name is built from it.
    if (!mValid)
    {
        return;
    }
    HolmakGame* game = scenestaging::Game();
    if (VMenuMgr* menus = VMenuMgr::GetInstance())
    {
        menus->CloseAll(0);
    }
    if (game != nullptr)
    {
        game->ResetGameWorld(false);
        // From the title no player was chosen yet: the save's room needs one.
        game->SetDefaultDataFiles();
    }
    VSaveMgr* saves = VSaveMgr::GetInstance();
    if (saves != nullptr)
    {
        // Cleared ahead of LoadFromData, so that entries held before do not mix with the
        // demonstration's.
        saves->Clear();
    }
    const std::string base = mRecordingName.GetText();
    VInputRecorder* recorder = VInputRecorder::GetInstance();
    if (recorder != nullptr)
    {
        // Only loaded here; playback starts at the end of Begin, when the world it acts on is in
        // place.
        recorder->LoadFromStream((base + ".vir").c_str());
    }
    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    if (game != nullptr && hooks.tearDownWorldForLoad != nullptr)
    {
        // The old world has to go before the saved one is spawned further down.
        hooks.tearDownWorldForLoad(*game);
    }
    if (game != nullptr)
    {
        // The recording was made on a clock started with its world: the
        // foes' bob and the jumps' timing follow it.
        game->RestartFixedClock();
    }
    if (saves != nullptr)
    {
        const bool loaded = saves->LoadFromData((base + ".vsd").c_str());
        VLog::Log("LOADING: Attract");
        VEntity* world = game != nullptr ? game->GetWorldEntity() : nullptr;
        if (loaded && world != nullptr)
        {
            // The world's saved location comes back, and with it the map,
            // the room and the player.
            FinishEntitySpawn(world, world->GetDefinitionId(), Handle());
        }
    }
    if (recorder != nullptr)
    {
        // Always a fresh playback, whatever the recorder was doing.
        recorder->Stop();
        // This is a toggle, so on a playback still running it would not start a new one; that is
        // why Stop comes first.
        recorder->TogglePlayback();
    }
}

bool AttractModeSequence::Update(float time, float delta)
{
    // The result is taken before the length may be set below, so a length set in this call counts
    // from the next update.
    const bool running = VTimedSequence::Update(time, delta);
    const float e = elapsed;
    scenestaging::SetFade(FadeAt(e, duration));
    HolmakGame* game = scenestaging::Game();
    if (e >= kFade && mSpawnPending)
    {
        // Cleared before the hook is looked up, so the spawn is tried once per run, even when no
        // hook is installed.
        mSpawnPending = false;
        const HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
        if (game != nullptr && hooks.spawnRoomEntities != nullptr)
        {
            hooks.spawnRoomEntities(*game, false);
        }
    }
    if (game != nullptr)
    {
        // Asked for again at each update, for as long as the mode runs.
        game->SuppressPauseKey();
    }
    const VInputRecorder* recorder = VInputRecorder::GetExisting();
    const bool playing = recorder != nullptr && recorder->state == VInputRecorder::kPlaying && recorder->moreEvents;
    // Playback is over or never began, so the length is now fixed. Stopping at e = 20 gives 20.65,
    // and FadeAt closes the view over that last stretch. The test on duration keeps later updates
    // from pushing the end further away.
    if (!playing && duration <= 0.0f)
    {
        duration = e + kFade;
    }
    return running;
}

void AttractModeSequence::End(bool interrupted)
{
    VTimedSequence::End(interrupted);
    // Begin stopped early for a refused name, so there is no playback or world to put back.
    if (!mValid)
    {
        return;
    }
    StopPlayback();
    // An interrupted run, or a program on its way out, stops its playback but leaves the world and
    // the menus as they are.
    if (interrupted || VCoreApp::IsExiting())
    {
        return;
    }
    HolmakGame* game = scenestaging::Game();
    if (game == nullptr)
    {
        return;
    }
    if (VSequenceMgr* sequences = VSequenceMgr::GetInstance())
    {
        // The demonstration's death would go on to a retry over the title,
        // its exit or ending draw over it.
        for (const char* scene : {DeathSequence::kName, LevelCompleteOutroSequence::kName, EndingSequence::kName})
        {
            sequences->Remove(HashedString::FromText(scene));
        }
    }
    game->ResetGameWorld(true);
    if (VMenuMgr* menus = VMenuMgr::GetInstance())
    {
        menus->CloseAll(1);
        if (VMenu* title = game->CreateTitleMenu())
        {
            if (!menus->OpenMenu(title))
            {
                // The manager takes the menu over only when it opens it; a menu it refuses still
                // belongs to this code.
                delete title;
            }
        }
    }
}
