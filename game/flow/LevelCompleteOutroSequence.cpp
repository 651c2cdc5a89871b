// The level outro: the achievement, the move to the next map and what
// follows it.
#include "game/flow/LevelCompleteOutroSequence.h"

#include "foundation/VArray.h"
#include "foundation/VSaveMgr.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/application/HolmakGame.h"
#include "game/flow/EndingSequence.h"
#include "game/flow/LevelTitleCardSequence.h"
#include "game/flow/SceneStaging.h"
#include "game/player/Player.h"
#include "game/player/PlayerBase.h"
#include "game/world/HolmakWorld.h"
#include "shell/VSequenceMgr.h"

#include <string>


namespace
{
// Fades for a fixed time after an exit, then carries the player to the exit's map. Begin turns the
// map id into a level index, which both the achievement and the split mark use, and ends a running
// demonstration. End does the actual move, and only when the sequence ran out undisturbed: it
// trims the saved records, changes location, places the player, and queues either the ending or
// the next title card. The order of this table sets the level numbers, so reordering it renumbers
// achievements and splits.
constexpr const char* kLevels[] = {"Cardamom", "Basil", "Sage", "Tarragon", "Cilantro", "Fennel"};
// The permanent entities' records (the player, the group manager and the
// game-wide ones) survive a level change.
constexpr uint32_t kPermanentRecords[] = {0x80000001u, 0x80000002u, 0x80000005u, 0x80000004u, 0x80000003u};
} // namespace

LevelCompleteOutroSequence::LevelCompleteOutroSequence(HashedString exitMapId, bool isFinalExit)
    : mExitMapId(exitMapId), mIsFinalExit(isFinalExit)
{
    updateMask = kFixedStep;
    skipDelay = -1.0f;
    blocksInput = false;
    priority = 0;
    nameId = HashedString::FromText(kName);
    duration = kDuration;
}

// Compares hashed names in table order and returns the first match, so "Sage" gives 2; a map
// outside the table gives -1, which callers must test for.
int32_t LevelCompleteOutroSequence::LevelIndexOf(HashedString map)
{
    // The bound is the length of kLevels and has to change together with it.
    for (int32_t i = 0; i < 6; ++i)
    {
        if (map == HashedString::FromText(kLevels[i]))
        {
            return i;
        }
    }
    return -1;
}

void LevelCompleteOutroSequence::Begin()
{
    VTimedSequence::Begin();
    elapsed = 0.0f;
    duration = kDuration;
    scenestaging::SetFade(0.0f);
    mLevelIndex = LevelIndexOf(mExitMapId);
    // The next level's card would read the player's slot, and the ending
    // write it.
    mDemonstration = scenestaging::EndDemonstration();
    if (mLevelIndex >= 0)
    {
        if (HolmakGame* game = scenestaging::Game())
        {
            // Indices start at 0 and achievement names at 1, so "Basil", index 1, unlocks
            // "ACH_LEVEL_2".
            const std::string id = "ACH_LEVEL_" + std::to_string(mLevelIndex + 1);
            game->UnlockAchievement(HashedString::FromText(id.c_str()));
        }
    }
}

bool LevelCompleteOutroSequence::Update(float time, float delta)
{
    const bool running = VTimedSequence::Update(time, delta);
    if (elapsed > 0.0f)
    {
        scenestaging::SetFade(scenestaging::Clamp01(elapsed / kDuration));
    }
    return running;
}

void LevelCompleteOutroSequence::End(bool interrupted)
{
    VTimedSequence::End(interrupted);
    // Set ahead of the early return, so the fade ends at 1 on every path.
    scenestaging::SetFade(1.0f);
    if (interrupted || mDemonstration || scenestaging::AttractModeRuns() || !scenestaging::CanContinue())
    {
        return;
    }
    if (VSaveMgr* saves = VSaveMgr::GetInstance())
    {
        VArray<uint32_t> keep;
        for (uint32_t key : kPermanentRecords)
        {
            keep.Add(key);
        }
        // Old records are dropped before the location changes, so the move starts with just the
        // kept ones.
        saves->RetainRecords(keep, HashedString());
    }
    VEntity* player = scenestaging::PlayerEntity();
    // An exit to a map that is none of the levels marks no split.
    if (player != nullptr && mLevelIndex >= 0 && HolmakComponentHooks::Get().markLevelSplit != nullptr)
    {
        HolmakComponentHooks::Get().markLevelSplit(*player, mLevelIndex);
    }
    if (HolmakWorld* world = HolmakWorld::Get())
    {
        if (WorldComponent* location = world->GetWorldComponent())
        {
            const char* campaign = location->CurrentLoc.Campaign.GetText();
            const char* map = mExitMapId.GetText();
            int32_t x = 0;
            int32_t y = 0;
            // Null texts are replaced by empty ones before the strings are built; x and y start at
            // 0, which stands if the lookup leaves them alone.
            world->GetMapStartRoom(VString(campaign != nullptr ? campaign : ""), VString(map != nullptr ? map : ""),
                                   x, y);
            location->NextLoc.Map = mExitMapId;
            location->NextLoc.RoomX = x;
            location->NextLoc.RoomY = y;
            RoomLoadFlags flags;
            flags.Staggered = true;
            location->GoToNextLocation(flags);
        }
    }
    // Fetched again because the location change lies in between, and the earlier pointer may no
    // longer be the current player.
    player = scenestaging::PlayerEntity();
    if (player != nullptr)
    {
        PlaceEntityAtEntry(*player, HashedString());
    }
    VSequenceMgr* sequences = VSequenceMgr::GetInstance();
    // The final exit returns before the respawn and the checkpoint, so neither happens here on the
    // way to the ending.
    if (mIsFinalExit)
    {
        if (sequences != nullptr)
        {
            sequences->Add(new EndingSequence(), HashedString(), -1);
        }
        return;
    }
    // A dynamic_cast of a null pointer yields null, so a missing player needs no test of its own.
    if (auto* side = dynamic_cast<Player*>(player))
    {
        side->Respawn(false, -1.0f, false);
    }
    // Written after the move, the placement and the respawn, so the checkpoint is taken with the
    // player already in the new level.
    scenestaging::WriteCheckpoint("SAVING: Level transition checkpoint save");
    if (sequences != nullptr)
    {
        sequences->Add(new LevelTitleCardSequence(false, -1.0f, false, VMap<uint32_t, SaveRecord>()), HashedString(),
                       -1);
    }
}
