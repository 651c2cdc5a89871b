// HolmakGame: checkpoint saves, finding a slot's checkpoints, the session's
// fixed time seed, the default data files and the last-save text.
#include "game/application/HolmakGame.h"

#include "behaviours/VHealthComponent.h"
#include "entities/EntityState.h"
#include "entities/ObjectCast.h"
#include "entities/VCheckpointComponent.h"
#include "entities/VDeleteComponent.h"
#include "entities/VEntity.h"
#include "foundation/VLog.h"
#include "foundation/VSaveMgr.h"
#include "game/application/SeedComponent.h"
#include "menus/VMenuCreators.h"
#include "menus/VMenuMgr.h"
#include "screens/VNoticeMenu.h"
#include "shell/VLocMgr.h"
#include "shell/VSequenceMgr.h"

#include <cctype>
#include <string>

namespace
{
// Decides whether a checkpoint may be saved, stores the entity states as a package named after the
// checkpoint's hint, and writes the slot's save file. The same package names and the version
// stamps set before writing are what the later search for checkpoints relies on. The session seed
// lives in a component of the session entity; a renewal asked for before that component exists is
// remembered and carried out by ApplyPendingReseed.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

constexpr int32_t kDyingState = 2;

// A player is required, but a missing hook, delete component or health component does not block
// the save.
bool PlayerMayCheckpoint(VEntity* player)
{
    if (player == nullptr)
    {
        return false;
    }
    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    if (hooks.isSideViewPlayer != nullptr && !hooks.isSideViewPlayer(*player))
    {
        return false;
    }
    const VDeleteComponent* life = player->GetComponent<VDeleteComponent>();
    if (life != nullptr && life->Dead)
    {
        return false;
    }
    const VHealthComponent* health = VHealthComponent::ResolveWeakPoint(player->GetComponent<VHealthComponent>());
    // Only health at or below zero together with the dying state refuses the save. Health 0 in
    // state 1 still passes, and so does health 5 in state 2.
    return health == nullptr || health->Health > 0.0f || health->MyHurtState != kDyingState;
}

// A package counts only if both its stamps are at least the current change lists; equal numbers
// pass. HasSummary has to come before the comparisons because it fills the stamp, and the && chain
// keeps that order.
bool CheckpointCounts(HashedString slot, HashedString package)
{
    VSaveMgr* saves = VSaveMgr::GetInstance();
    SaveVersionInfo stamp{-1, -1, -1, -1};
    return saves != nullptr &&
           saves->HasSummary(slot, Id(HolmakGame::kDefaultSaveName), package, &stamp) &&
           stamp.savedEngine >= HolmakGame::kEngineChangeList && stamp.savedGame >= HolmakGame::kProjectChangeList;
}

VString CheckpointFailedText()
{
    const VLocMgr* loc = VLocMgr::GetInstance();
    return loc != nullptr ? loc->GetString(Id("HolmakMenus"), Id("Saves"), Id("CheckpointNotWritten")).UnescapeNewlines()
                          : VString();
}


// Gives null when the session entity is absent, is not a VEntity or has no seed component. The
// type check must precede the static_cast, which tests nothing itself.
SeedComponent* SessionSeed(const HolmakGame& game)
{
    VRTTIBase* object = game.FindNamedObject(Id("Session Entity"));
    if (object == nullptr || !object->IsA(VEntity::StaticTypeId()))
    {
        return nullptr;
    }
    return static_cast<VEntity*>(object)->GetComponent<SeedComponent>();
}
} // namespace

// Turns "GameOver" into "checkpoint_gameover", the lower-case form FindCheckpointSaves looks for.
// A hint that is not plain gives an empty name, which SaveCheckpoint takes as a refusal; an empty
// hint that passes the check becomes "checkpoint_death".
VString HolmakGame::CheckpointSaveName(const VString& hint)
{
    if (!VCheckpointComponent::IsPlainHint(hint))
    {
        return VString();
    }
    const char* text = hint.GetText();
    std::string name = text != nullptr && *text != '\0' ? text : "death";
    for (char& c : name)
    {
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF, which a signed char can hold.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return VString((std::string("checkpoint_") + name).c_str());
}

void HolmakGame::ApplySaveStamps()
{
    if (VSaveMgr* saves = VSaveMgr::GetInstance())
    {
        saves->SetVersionNumbers(kEngineChangeList, kProjectChangeList);
    }
}

// Without a sequence manager the attract mode counts as not running.
bool HolmakGame::AttractModeRuns()
{
    const VSequenceMgr* sequences = VSequenceMgr::GetInstance();
    return sequences != nullptr && sequences->Contains(HashedString::FromText(kAttractModeScene));
}

// All refusals return before any state is touched, so they need no clean-up. From the recording of
// the checkpoint onward the function runs to its end, whether or not the write succeeds.
void HolmakGame::SaveCheckpoint(Handle checkpoint, Handle, const VString& hint)
{
    const VString name = CheckpointSaveName(hint);
    if (name.IsEmpty())
    {
        VLog::Log("Checkpoint not saved: its hint is not a plain name");
        return;
    }
    VEntity* player = ObjectCast<VEntity>(GetPlayerHandle());
    if (!PlayerMayCheckpoint(player))
    {
        return;
    }
    if (AttractModeRuns())
    {
        const char* text = hint.GetText();
        VLog::Log(std::string("Checkpoint (") + (text != nullptr ? text : "") + ") not saved: the attract mode plays");
        return;
    }
    VSaveMgr* saves = VSaveMgr::GetInstance();
    if (saves == nullptr)
    {
        return;
    }
    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    VEntity* checkpointEntity = ObjectCast<VEntity>(checkpoint);
    // The checkpoint is recorded, and passed to the world entity, before the states are saved, so
    // that it is in place while they are taken. A handle that leads to no entity is recorded as an
    // empty one.
    mRecordedCheckpoint = checkpointEntity != nullptr ? checkpointEntity->GetHandle() : Handle();
    if (mWorldEntity != nullptr && hooks.setNextCheckpoint != nullptr)
    {
        hooks.setNextCheckpoint(*mWorldEntity, mRecordedCheckpoint);
    }
    SaveAllEntityStates();
    // The world entity is no spawned one, so the walk above skips it.
    SaveEntityState(mWorldEntity);
    // The copy comes after both state saves and before the write, so the named package is ready
    // when Save runs.
    saves->CopyPackage(HashedString::None(), name.ToHashedId());
    // The stamps must be set before the save is added and written, as CheckpointCounts later
    // compares them.
    ApplySaveStamps();
    const HashedString save = saves->AddSave(mSaveSlot, Id(kDefaultSaveName));
    // Save is not tried when AddSave returns no name; both cases count as a failed write.
    const bool written = !save.IsNone() && saves->Save(mSaveSlot, save);
    const char* text = hint.GetText();
    if (written)
    {
        VLog::Log(std::string("SAVING: Checkpoint (") + (text != nullptr ? text : "") + ")");
    }
    else
    {
        // The previous save file is untouched; the package stays in memory.
        ++mFailedCheckpoints;
        VLog::Log(std::string("Checkpoint (") + (text != nullptr ? text : "") + ") could not be written");
        if (VMenuMgr* menus = VMenuMgr::GetInstance())
        {
            VMenu* made = VMenuCreators::Create(EngineMenu::Notice);
            if (auto* notice = dynamic_cast<VNoticeMenu*>(made))
            {
                // A notice without its message would be a lone "OK".
                notice->SetPrompt(CheckpointFailedText());
            }
            // A menu that could not be opened still belongs to this function and is deleted here.
            // After a successful OpenMenu it must not be touched.
            if (made != nullptr && !menus->OpenMenu(made))
            {
                delete made;
            }
        }
    }
    // Clears the checkpoint after success and failure alike, so it holds only while this save is
    // made.
    if (mWorldEntity != nullptr && hooks.setNextCheckpoint != nullptr)
    {
        hooks.setNextCheckpoint(*mWorldEntity, Handle());
    }
    mRecordedCheckpoint = Handle();
}

// Each output is set on its own, even when the result is false. With only the death package
// present, death is set, gameOver keeps the caller's value and false is returned.
bool HolmakGame::FindCheckpointSaves(HashedString slot, HashedString& gameOver, HashedString& death) const
{
    const HashedString deathId = Id("checkpoint_death");
    const HashedString gameOverId = Id("checkpoint_gameover");
    const bool deathOk = CheckpointCounts(slot, deathId);
    const bool gameOverOk = CheckpointCounts(slot, gameOverId);
    if (deathOk)
    {
        death = deathId;
    }
    if (gameOverOk)
    {
        gameOver = gameOverId;
    }
    return deathOk && gameOverOk;
}

// Zero means either that there is no seed component or that its seed is still unset.
uint32_t HolmakGame::GetSessionSeed() const
{
    const SeedComponent* seed = SessionSeed(*this);
    return seed != nullptr ? seed->FixedTimeSeed : 0u;
}

void HolmakGame::RenewSessionSeed(bool increment)
{
    ReseedSession(increment);
}

void HolmakGame::ReseedSession(bool increment)
{
    SeedComponent* seed = SessionSeed(*this);
    if (seed == nullptr)
    {
        // Keeps only the latest request: a second call before the component exists replaces the
        // increment flag of the first.
        mReseedPending = true;
        mReseedIncrement = increment;
        return;
    }
    // With increment, a seed of 41 becomes 42. A seed of 0 counts as unset and takes the calendar
    // seconds, as does a call without increment.
    if (increment && seed->FixedTimeSeed != 0)
    {
        seed->FixedTimeSeed += 1;
    }
    else
    {
        seed->FixedTimeSeed = SeedComponent::CalendarSeconds();
    }
    // A renewal that succeeds also cancels a waiting one, so the seed is not changed twice.
    mReseedPending = false;
}

// If the component is still absent, ReseedSession sets the request again, so it stays pending for
// the next call.
void HolmakGame::ApplyPendingReseed()
{
    if (mReseedPending)
    {
        ReseedSession(mReseedIncrement);
    }
}

void HolmakGame::SetDefaultDataFiles()
{
    SetPlayerDefinitions(VString("HK_Zudod.vdd"), VString("HK_Zuvivudo.vdd"));
    SetDefaultCampaign(VString("HM_Holmak Mirrow.hdd"));
}

// Fills the two placeholders of a localised template, and gives an empty text when there is no
// localisation manager.
VString HolmakGame::GetLastSaveText() const
{
    VLocMgr* loc = VLocMgr::GetInstance();
    if (loc == nullptr)
    {
        return VString();
    }
    const HashedString file = Id("HolmakMenus");
    const HashedString section = Id("PauseMenu");
    const VString text = loc->GetString(file, section, Id("LastSave"));
    return text.Replace(VString("%1"), VString("some time ago"))
        .Replace(VString("%2"), loc->GetString(file, section, Id("AtCheckpoint")));
}
