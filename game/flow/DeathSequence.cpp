// The death scene's fade and the retry or game-over decision.
#include "game/flow/DeathSequence.h"

#include "entities/EntityDefinitions.h"
#include "entities/EntityState.h"
#include "entities/LiveEntityMap.h"
#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "entities/VGodModeComponent.h"
#include "foundation/VCoreApp.h"
#include "foundation/VSaveMgr.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/flow/GameOverCardSequence.h"
#include "game/flow/LevelTitleCardSequence.h"
#include "game/flow/SceneStaging.h"
#include "shell/VSequenceMgr.h"

#include <set>

// Fades the picture out after the player's death and then queues what follows. Update drives the
// fade from the elapsed time, and End picks a retry card or the game-over card. For a retry,
// CollectRollover gathers the records to carry and passes each through WithoutExceptions. The
// dying entity is held by handle and looked up again in End, since it may be gone by then.
DeathSequence::DeathSequence(Handle dying) : mDying(dying)
{
    updateMask = kFixedStep;
    skipDelay = -1.0f;
    blocksInput = false;
    priority = 0;
    nameId = HashedString::FromText(kName);
    duration = kDuration;
}

void DeathSequence::Begin()
{
    VTimedSequence::Begin();
    elapsed = 0.0f;
    // Set after the base Begin, so the scene starts at zero with its full length whatever that
    // call leaves behind.
    duration = kDuration;
    scenestaging::SetFade(0.0f);
    // However the player fell, a demonstration ends with her: its mode fades
    // out once the playback stops, before a retry could reload a slot.
    scenestaging::EndDemonstration();
}

bool DeathSequence::Update(float time, float delta)
{
    const bool running = VTimedSequence::Update(time, delta);
    if (elapsed > kFadeStart)
    {
        // At 0.825 s this gives 0.325 / 0.65 = 0.5, and at 1.15 s it reaches 1. kDuration must
        // stay kFadeStart + 0.65, or the fade is cut short or ends early.
        scenestaging::SetFade(scenestaging::Clamp01((elapsed - kFadeStart) / 0.65f));
    }
    return running;
}

SaveRecord DeathSequence::WithoutExceptions(const SaveRecord& record)
{
    SaveRecord copy = record;
    const HashedString rolloverId = HashedString::FromText("Rollover");
    const EZNode rollover = copy.node.FindChild(0, rolloverId);
    if (rollover.IsNull())
    {
        return copy;
    }
    for (EZNode::ChildIterator it(HashedString::FromText("Exception"), rollover); it.IsValid(); it.Next())
    {
        const VString& text = it.Get().GetValue(HashedString::FromText("Text"));
        if (!text.IsEmpty())
        {
            // The exception names a direct child of the record, not one of "Rollover".
            copy.node.RemoveChildren(text.ToHashedId());
        }
    }
    return copy;
}

VMap<uint32_t, SaveRecord> DeathSequence::CollectRollover()
{
    VMap<uint32_t, SaveRecord> carried;
    VSaveMgr* saves = VSaveMgr::GetInstance();
    if (saves == nullptr)
    {
        return carried;
    }
    // A set, because an entity can have both a stored record and a live rollover component, and
    // its key should be carried once.
    std::set<uint32_t> keys;
    const HashedString rolloverId = HashedString::FromText("Rollover");
    const SavePackage working = saves->GetPackageCopy(HashedString());
    for (auto it = working.records.Begin(); it.IsValid(); it.Next())
    {
        if (!it.node->value.node.FindChild(0, rolloverId).IsNull())
        {
            keys.insert(it.node->key);
        }
    }
    const HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
    if (hooks.hasRollover != nullptr)
    {
        VArray<VEntity*> carriers;
        for (auto it = LiveEntityMap::Get().Begin(); it.IsValid(); it.Next())
        {
            if (it.node->key != nullptr && it.node->value != kNoEntityGuid && hooks.hasRollover(*it.node->key))
            {
                keys.insert(it.node->value);
                carriers.Add(it.node->key);
            }
        }
        // Saving waits until the walk over the live entities is over, so nothing it does can
        // disturb that iterator.
        for (VEntity* entity : carriers)
        {
            SaveEntityState(entity);
        }
    }
    for (uint32_t key : keys)
    {
        // Read only now, after the saves above, so live entities carry their current state and not
        // the one in the earlier package copy.
        carried.Set(key, WithoutExceptions(saves->GetRecord(key)));
    }
    return carried;
}

void DeathSequence::End(bool interrupted)
{
    VTimedSequence::End(interrupted);
    // Comes before the early return, so an interrupted death leaves the screen dark as well.
    scenestaging::SetFade(1.0f);
    VSequenceMgr* sequences = VSequenceMgr::GetInstance();
    if (interrupted || VCoreApp::IsExiting() || sequences == nullptr)
    {
        return;
    }
    bool outOfLives = false;
    bool noGameOver = false;
    float playTime = -1.0f;
    if (VEntity* dying = ObjectCast<VEntity>(mDying))
    {
        const HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
        int32_t lives = 0;
        // Zero lives means game over and one life still means a retry. Without a hook, an answer
        // or a living entity, the player counts as having lives left.
        outOfLives = hooks.livesOf != nullptr && hooks.livesOf(*dying, lives) && lives < 1;
        const VGodModeComponent* god = dying->GetComponent<VGodModeComponent>();
        noGameOver = god != nullptr && god->bNoGameOverEnabled;
        float seconds = 0.0f;
        if (hooks.playTimeOf != nullptr && hooks.playTimeOf(*dying, seconds))
        {
            playTime = seconds;
        }
    }
    if (noGameOver || !outOfLives)
    {
        // The rollover is collected while the card is being built, before the card can reload the
        // checkpoint over it.
        sequences->Add(new LevelTitleCardSequence(true, playTime, true, CollectRollover()), HashedString(), -1);
        return;
    }
    sequences->Add(new GameOverCardSequence(), HashedString(), -1);
}
