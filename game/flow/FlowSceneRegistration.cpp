// Fills the player hooks that start the flow library's scenes, and the game
// hook that queues the start-up screens.
#include "game/flow/FlowSceneRegistration.h"

#include "game/application/GameObjectFactory.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/flow/DeathSequence.h"
#include "game/flow/HolmakIntroSequence.h"
#include "game/flow/IntroCard.h"
#include "game/flow/LevelCompleteOutroSequence.h"
#include "game/flow/LoadLocationSequence.h"
#include "game/flow/LocationTransitionSequence.h"
#include "game/flow/RoomTransitionPan.h"
#include "game/flow/SceneMusic.h"
#include "game/flow/StudioLogoCinematic.h"
#include "game/flow/VesperLogoCinematic.h"
#include "game/player/PlayerHooks.h"
#include "shell/VSequenceMgr.h"

namespace
{
// Gives each scene a starter function that builds it and hands it to the sequence manager through
// Start. RegisterGameFlowScenes stores these functions in the player and game hook tables, and
// they are reached only through those pointers. Start takes ownership of the new sequence: without
// a manager it deletes it, so the starters never have to clean up.
void Start(VSequence* sequence, const char* key, int32_t priority)
{
    VSequenceMgr* sequences = VSequenceMgr::GetInstance();
    if (sequences == nullptr)
    {
        delete sequence;
        return;
    }
    sequences->Add(sequence, key != nullptr ? HashedString::FromText(key) : HashedString(), priority);
}

void StartPan(int32_t kind, const VVec3& pan, int32_t stepX, int32_t stepY)
{
    // The pan, the door and the instant load each go in under their class's own key at priority 0,
    // while the outro and the death go in without a key at -1.
    Start(new RoomTransitionPan(kind, pan, stepX, stepY), RoomTransitionPan::kKey, 0);
}

void StartDoor(HashedString map, int32_t roomX, int32_t roomY, HashedString entry)
{
    Start(new LocationTransitionSequence(map, roomX, roomY, entry), LocationTransitionSequence::kKey, 0);
}

void StartInstant(HashedString map, int32_t roomX, int32_t roomY, HashedString entry)
{
    Start(new LoadLocationSequence(map, roomX, roomY, entry), LoadLocationSequence::kKey, 0);
}

void StartOutro(HashedString map, bool finalExit)
{
    Start(new LevelCompleteOutroSequence(map, finalExit), nullptr, -1);
}

void StartDeath(Handle player)
{
    Start(new DeathSequence(player), nullptr, -1);
}

VRTTIBase* NewIntroCard()
{
    // A fresh card for each call; the caller takes it over.
    return new IntroCard();
}

// The publisher, the studio, then the story; the last one's end opens the title.
void QueueStartup(HolmakGame& game)
{
    game.QueueStartupSequence(new VesperLogoCinematic());
    game.QueueStartupSequence(new StudioLogoCinematic());
    game.QueueStartupSequence(new HolmakIntroSequence(true));
}
} // namespace

void RegisterGameFlowScenes()
{
    // Plain assignments, so a second run would store the same pointers again. A starter's
    // parameters must match its hook's type exactly.
    PlayerHooks& hooks = PlayerHooks::Get();
    hooks.startRoomTransitionPan = &StartPan;
    hooks.startLocationTransition = &StartDoor;
    hooks.startLoadLocation = &StartInstant;
    hooks.startLevelCompleteOutro = &StartOutro;
    hooks.startDeathSequence = &StartDeath;
    hooks.playDeathFanfare = &scenemusic::PlayDeathFanfare;
    HolmakGameHooks::Get().queueStartupSequences = &QueueStartup;
    // Registered by name, so code that creates objects from the name "IntroCard" gets the flow
    // library's class.
    SetGameObjectCreator("IntroCard", &NewIntroCard);
}
