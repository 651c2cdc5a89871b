// The level title card: the checkpoint reload, the respawn and the card.
#include "game/flow/LevelTitleCardSequence.h"

#include "entities/EntitySpawning.h"
#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "entities/VGodModeComponent.h"
#include "foundation/VLog.h"
#include "foundation/VSaveMgr.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/application/HolmakGame.h"
#include "game/application/HolmakGameHooks.h"
#include "game/flow/LevelIntroSequence.h"
#include "game/flow/SceneStaging.h"
#include "game/player/PlayerBase.h"
#include "game/world/HolmakWorld.h"
#include "shell/VLocMgr.h"
#include "shell/VSequenceMgr.h"

#include <cmath>
#include <cstring>
#include <string>


namespace
{
// Prepares play behind a black screen, then shows the map's texts and the lives line for the
// length of the card. Begin decides between the death and game-over checkpoints, rebuilds the
// world from the chosen one if a reload is wanted, and respawns and stages the player. Update
// turns the sequence clock into a fade level and redraws the lines, and End releases the staging
// and queues the level intro. The choice made in Begin is kept in mGameOverPath, which also
// governs the carried records, the session seed and the respawn.
constexpr uint32_t kPlayerRecord = 0x80000001u;

HashedString CardId(const char* text)
{
    return HashedString::FromText(text);
}

// The value of the child's "EZNode" grandchild, or null.
const VString* NestedValue(const EZNode& node, const char* child, const char* key)
{
    const EZNode& c = node.FindChild(0, CardId(child));
    if (c.IsNull())
    {
        return nullptr;
    }
    const EZNode& inner = c.FindChild(0, CardId("EZNode"));
    // A missing key gives null just as a missing node does, so callers handle absence with one
    // test.
    if (inner.IsNull() || !inner.HasValue(CardId(key)))
    {
        return nullptr;
    }
    return &inner.GetValue(CardId(key));
}
} // namespace

// Only stores the request; no save or world is touched until Begin. The carried records are copied
// into the sequence, so the caller's map need not outlive this call.
LevelTitleCardSequence::LevelTitleCardSequence(bool isRetry, float restorePlayTime, bool reloadCheckpoint,
                                               const VMap<uint32_t, SaveRecord>& carriedRecords)
    : mIsRetry(isRetry), mRestorePlayTime(restorePlayTime), mReloadCheckpoint(reloadCheckpoint),
      mCarriedRecords(carriedRecords)
{
    updateMask = kFrameEnd;
    skipDelay = -1.0f;
    blocksInput = false;
    priority = 0;
    nameId = CardId(kName);
    duration = kDuration;
}

// Gives 1 for black and 0 for clear: 0 s gives 1, 0.325 s gives 0.5, 0.65 s to 2.15 s gives 0,
// 2.475 s gives 0.5 and 2.8 s gives 1 again. The clamps hold the result in range for times outside
// the card.
float LevelTitleCardSequence::FadeAt(float e)
{
    if (e <= kFadeRamp)
    {
        return 1.0f - scenestaging::Clamp01(e / kFadeRamp);
    }
    if (e >= kFadeOutStart)
    {
        return scenestaging::Clamp01((e - kFadeOutStart) / kFadeRamp);
    }
    return 0.0f;
}

// With the pattern "%d %s left", a count of 1 and the singular "life", the result is "1 life
// left"; a count of 0 takes the plural.
VString LevelTitleCardSequence::LivesLine(const VString& pattern, int32_t count, const VString& singular,
                                          const VString& plural)
{
    const VString number(std::to_string(count).c_str());
    return pattern.Replace(VString("%d"), number).Replace(VString("%s"), count == 1 ? singular : plural);
}

// The stored number excludes the life being played, so 2 stored lives show as 3 and 0 as 1.
// Infinite lives are tested first and win even when the player has no lives to read.
int32_t LevelTitleCardSequence::LivesCount(bool hasLives, int32_t lives, bool infiniteLives)
{
    if (infiniteLives)
    {
        return 99;
    }
    return hasLives ? lives + 1 : 0;
}

// A null player, an unset hook or a hook that returns false counts as having no lives and gives 0,
// unless god mode's infinite lives raise it to 99.
int32_t LevelTitleCardSequence::LivesCountOf(VEntity* player)
{
    int32_t lives = 0;
    bool hasLives = false;
    bool infinite = false;
    if (player != nullptr)
    {
        const HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
        hasLives = hooks.livesOf != nullptr && hooks.livesOf(*player, lives);
        const VGodModeComponent* god = player->GetComponent<VGodModeComponent>();
        infinite = god != nullptr && god->bInfiniteLivesEnabled;
    }
    return LivesCount(hasLives, lives, infinite);
}

VString LevelTitleCardSequence::LivesLineOf(VEntity* player)
{
    VString pattern;
    VString singular;
    VString plural;
    if (const VLocMgr* loc = VLocMgr::GetInstance())
    {
        const HashedString file = CardId("HolmakGame");
        const HashedString section = CardId("LevelIntro");
        pattern = loc->GetString(file, section, CardId("LivesRem"));
        singular = loc->GetString(file, section, CardId("LivesSing"));
        plural = loc->GetString(file, section, CardId("LivesPlur"));
    }
    return LivesLine(pattern, LivesCountOf(player), singular, plural);
}

VArray<LevelTitleCardSequence::CardLine> LevelTitleCardSequence::CardLines(VEntity* player)
{
    VArray<CardLine> lines;
    const HolmakWorld* world = HolmakWorld::Get();
    // Without a world the map's four texts stay blank, but their rows are still added, so the list
    // keeps its six entries and positions.
    const WorldMap* map = world != nullptr ? &world->GetLoadedMap() : nullptr;
    const VString separator = scenestaging::GameText("LevelIntro", "SepBar");
    const struct
    {
        float y;
        VString text;
    } rows[] = {{56.0f, map != nullptr ? map->NameHeader : VString()},
                {72.0f, map != nullptr ? map->Name : VString()},
                {96.0f, map != nullptr ? map->DescHeader : VString()},
                {112.0f, map != nullptr ? map->Desc : VString()},
                {136.0f, separator},
                {160.0f, LivesLineOf(player)}};
    for (const auto& row : rows)
    {
        CardLine line;
        line.y = row.y;
        line.text = row.text;
        lines.Add(line);
    }
    return lines;
}

void LevelTitleCardSequence::DrawCard() const
{
    // Rebuilt from the current world and player on each call, so the card follows a reload without
    // any cached text to refresh.
    for (const CardLine& line : CardLines(scenestaging::PlayerEntity()))
    {
        scenestaging::DrawCentred(line.text, line.y);
    }
}

bool LevelTitleCardSequence::IsGameOverPath(bool read, const SaveRecord& record, float& playTime)
{
    if (!read)
    {
        return true;
    }
    const VString* lives = NestedValue(record.node, "Lives", "Lives");
    // Only a negative count means game over: a stored 0 is the last life and keeps the death path,
    // as does a record without a count.
    if (lives == nullptr || lives->ToInt() >= 0)
    {
        return false;
    }
    // A missing, zero or negative time leaves the caller's playTime as it was.
    if (const VString* time = NestedValue(record.node, "PlayTime", "PlayTime"); time != nullptr && time->ToFloat() > 0.0f)
    {
        playTime = time->ToFloat();
    }
    return true;
}

// The order matters: the checkpoint is chosen and loaded first, then the player is looked up,
// respawned and staged, because the reload can replace the world's entities.
void LevelTitleCardSequence::Begin()
{
    VTimedSequence::Begin();
    duration = kDuration;
    HolmakGame* game = scenestaging::Game();
    VSaveMgr* saves = VSaveMgr::GetInstance();
    const HashedString death = CardId("checkpoint_death");
    const HashedString gameOver = CardId("checkpoint_gameover");
    const HashedString save = CardId("defaultsave");
    // A demonstration plays in the slot played last: its files are the player's.
    if (game != nullptr && saves != nullptr && !scenestaging::AttractModeRuns())
    {
        const HashedString slot = game->GetCurrentSaveSlot();
        SaveRecord record;
        const bool hasSave = saves->HasSave(slot, save);
        const bool deathRead = hasSave && saves->ReadRecord(record, kPlayerRecord, slot, save, death);
        // Only the success of this read counts; it tells whether a game-over checkpoint exists.
        SaveRecord unused;
        const bool gameOverRead = hasSave && saves->ReadRecord(unused, kPlayerRecord, slot, save, gameOver);
        // Until the first lantern post there is no game-over checkpoint; a
        // retry still goes back to the death checkpoint rather than to the
        // spot (a pit) where the player died.
        if (gameOverRead)
        {
            // An unreadable death record also leads to the game-over checkpoint here, since that
            // one is known to be readable.
            mGameOverPath = IsGameOverPath(deathRead, record, mRestorePlayTime);
            if (mGameOverPath)
            {
                // The game-over path forces both flags, whatever the constructor was given, so the
                // reload below runs and the respawn counts as a retry.
                mIsRetry = true;
                mReloadCheckpoint = true;
            }
        }
        if (gameOverRead || deathRead)
        {
            // Load is called only when a reload is wanted. The world is torn down only after it
            // succeeds, so a failed load leaves the current world standing for the respawn.
            if (mReloadCheckpoint && saves->Load(slot, save))
            {
                game->TearDownWorldForLoad();
                saves->CopyPackage(mGameOverPath ? gameOver : death, HashedString());
                VLog::Log("LOADING: Checkpoint save");
                if (!mGameOverPath)
                {
                    // Set after the package is copied, so the carried values win over the
                    // checkpoint's under the same keys. A game over skips them and takes the
                    // checkpoint as it was saved.
                    for (auto it = mCarriedRecords.Begin(); it.IsValid(); it.Next())
                    {
                        saves->SetRecord(it.node->key, it.node->value);
                    }
                }
                if (mIsRetry)
                {
                    // A death keeps the run's seed and steps it; a game over starts from the clock.
                    game->ReseedSession(!mGameOverPath);
                }
                if (VEntity* world = game->GetWorldEntity())
                {
                    // The world's saved location comes back, and with it the map, the room and the player.
                    FinishEntitySpawn(world, world->GetDefinitionId(), Handle());
                }
                // The reloaded player stays hidden behind the card until LevelIntroSequence::End
                // shows it.
                scenestaging::ShowPlayer(false);
            }
        }
    }
    scenestaging::SetFade(1.0f);
    // Looked up here, after any reload, so the pointer is to the present player. An entity that is
    // not a PlayerBase skips the respawn but is still staged below.
    if (auto* player = dynamic_cast<PlayerBase*>(scenestaging::PlayerEntity()))
    {
        player->Respawn(mIsRetry, mRestorePlayTime, mGameOverPath);
        player->StartEntryWalk();
    }
    if (VEntity* player = scenestaging::PlayerEntity())
    {
        mStaged = player->GetHandle();
        scenestaging::SetStaging(*player, true);
    }
}

bool LevelTitleCardSequence::Update(float time, float delta)
{
    // The base call comes first because the fade is computed from the elapsed time it keeps.
    const bool running = VTimedSequence::Update(time, delta);
    scenestaging::SetFade(FadeAt(elapsed));
    DrawCard();
    return running;
}

void LevelTitleCardSequence::End(bool interrupted)
{
    VTimedSequence::End(interrupted);
    // Done before the early return, so an interrupted card also gives its player back.
    if (VEntity* staged = ObjectCast<VEntity>(mStaged))
    {
        scenestaging::SetStaging(*staged, false);
    }
    // Keeps the screen black across the handover; the intro's Begin sets the same level and fades
    // in from there.
    scenestaging::SetFade(1.0f);
    // With no intro queued, the room spawn and checkpoint in its End do not happen either.
    if (interrupted || !scenestaging::CanContinue())
    {
        return;
    }
    if (VSequenceMgr* sequences = VSequenceMgr::GetInstance())
    {
        sequences->Add(new LevelIntroSequence(), HashedString(), -1);
    }
}
