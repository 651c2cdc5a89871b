// The ending: its clock, the speedrun line and achievements, and the
// checkpoint a new run starts from.
#include "game/flow/EndingSequence.h"

#include "behaviours/VHealthComponent.h"
#include "entities/EntityState.h"
#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "foundation/TextUtils.h"
#include "foundation/VLog.h"
#include "foundation/VSaveMgr.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/application/HolmakGame.h"
#include "game/flow/CreditsMenu.h"
#include "game/flow/IntroCard.h"
#include "game/flow/SceneMusic.h"
#include "game/flow/SceneStaging.h"
#include "game/player/Player.h"
#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"
#include "shell/VLocMgr.h"

#include <cmath>
#include <string>

namespace
{
// Plays the ending as one clock that Update cuts into lead-in, story scenes and closing text, all
// sharing the global fade. Begin stages the player, reads the run's time and makes the picture
// card; End undoes the staging and releases the card and picture. After that, End stops if a
// demonstration was running or the game cannot continue. Otherwise it writes the new run's
// checkpoint, resets the world and opens the menus, in that order, because the checkpoint is made
// from the player and world still standing.
constexpr uint32_t kPlayerRecord = 0x80000001u;

HashedString EndingId(const char* text)
{
    return HashedString::FromText(text);
}
} // namespace

VString EndingSequence::FormatRunTime(float seconds)
{
    const SplitTime t = SplitSeconds(seconds);
    // 3725.5 seconds split into 1 hour, 2 minutes, 5 seconds and a half, so minutes becomes 2 + 60
    // = 62 and the text "62:05.50".
    const int64_t minutes = static_cast<int64_t>(t.minutes) + 60 * (static_cast<int64_t>(t.hours) + 24 * t.days);
    // Floored and capped at 99, so a fraction just below one cannot print three digits.
    const int32_t hundredths = std::min(99, static_cast<int32_t>(std::floor(t.fraction * 100.0f)));
    std::string text = (minutes < 10 ? "0" : "") + std::to_string(minutes) + ":";
    text += (t.seconds < 10 ? "0" : "") + std::to_string(t.seconds) + ".";
    text += (hundredths < 10 ? "0" : "") + std::to_string(hundredths);
    return VString(text.c_str());
}

VArray<VString> EndingSequence::SpeedrunAchievements(float runTime)
{
    VArray<VString> out;
    out.Add(VString("ACH_SPEEDRUN"));
    // The limit itself is too slow: 1799.9 seconds earns both achievements, 1800 only the first.
    if (runTime < kSpeedierLimit)
    {
        out.Add(VString("ACH_SPEEDIER"));
    }
    return out;
}

EndingSequence::EndingSequence()
{
    updateMask = kFrameEnd;
    blocksInput = false;
    priority = 0;
    skipDelay = kLeadIn;
    skipConfirmWindow = 0.0f;
    nameId = EndingId(kName);
    mScenes.Load("Ending.vdd");
    duration = mScenes.TotalDuration() + kTheEnd;
}

void EndingSequence::Begin()
{
    // The length computed from the scenes in the constructor is carried across the base Begin, so
    // that call cannot replace it.
    const float total = duration;
    VTimedSequence::Begin();
    duration = total;
    elapsed = 0.0f;
    scenestaging::SetFade(1.0f);
    // The slot is the one played last: a demonstration's new-run checkpoint
    // would replace the player's run.
    mDemonstration = scenestaging::EndDemonstration();
    VEntity* player = scenestaging::PlayerEntity();
    const HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
    if (player != nullptr && hooks.splitsRun != nullptr && hooks.splitsRun(*player, mRunTime, mSpeedrun) &&
        mSpeedrun)
    {
        if (HolmakGame* game = scenestaging::Game())
        {
            for (const VString& id : SpeedrunAchievements(mRunTime))
            {
                game->UnlockAchievement(id.ToHashedId());
            }
        }
        // The game's text holds "%s" where the formatted time goes.
        mTimeLine = scenestaging::GameText("TheEnd", "Time").Replace(VString("%s"), FormatRunTime(mRunTime));
    }
    if (player != nullptr)
    {
        // Kept as a handle so that End releases the same entity it staged, and only if that entity
        // still exists.
        mStaged = player->GetHandle();
        scenestaging::SetStaging(*player, true);
    }
    // No scene is current yet, so the first Update loads a picture. The card must exist before
    // that call, which sets up the opening state without waiting for a frame.
    mCurrentScene = -1;
    mCard = IntroCard::Make();
    Update(0.0f, 0.0f);
    scenemusic::Play(scenemusic::kEndingTuneFile, scenemusic::kCutsceneTune);
}

bool EndingSequence::Update(float time, float delta)
{
    const bool running = VTimedSequence::Update(time, delta);
    HolmakGame::UpdateCameraEffectsPass();
    scenestaging::DrawCentred(mTimeLine, 16.0f);
    StoryScenes::At at = mScenes.Find(elapsed);
    if (at.scene < 0 && elapsed <= kLeadIn && mScenes.Get().count > 0)
    {
        // The lead-in holds the first picture, dark.
        at.scene = 0;
        at.local = 0.0f;
    }
    // The picture is requested only when the scene changes, not on each frame.
    if (at.scene >= 0 && at.scene != mCurrentScene)
    {
        IntroCard::ShowPicture(mScenes.Get()[static_cast<uint32_t>(at.scene)].image);
        mCurrentScene = at.scene;
    }
    if (mCard != nullptr)
    {
        mCard->SetVisible(at.scene >= 0);
    }
    if (at.scene >= 0 && elapsed > kLeadIn)
    {
        // One fade value serves both the picture and its text, so they appear and vanish together.
        const float fade = StoryScenes::PictureFade(at.local, at.duration);
        scenestaging::SetFade(fade);
        const VString& text = mScenes.Get()[static_cast<uint32_t>(at.scene)].text;
        scenestaging::DrawTyped(text, StoryScenes::CharactersShown(at.local, StoryScenes::CharacterCount(text)), fade);
        return running;
    }
    if (elapsed <= kLeadIn)
    {
        scenestaging::SetFade(1.0f);
        return running;
    }
    // Time since the last scene ended. The fade is 0.5 at d = 0.325, 0 from 0.65 to 2.15, 0.5
    // again at 2.475 and 1 at 2.8. These limits must add up to kTheEnd, or the sequence ends
    // before the picture is dark.
    const float d = elapsed - mScenes.TotalDuration();
    scenestaging::DrawCentred(scenestaging::GameText("TheEnd", "TheEnd").ExpandImageTokens(), 120.0f);
    if (d <= 0.65f)
    {
        scenestaging::SetFade(1.0f - scenestaging::Clamp01(d / 0.65f));
    }
    else if (d >= 2.15f)
    {
        scenestaging::SetFade(scenestaging::Clamp01((d - 2.15f) / 0.65f));
    }
    else
    {
        scenestaging::SetFade(0.0f);
    }
    return running;
}

void EndingSequence::GetEffectsFade(float& amount) const
{
    amount = scenestaging::Clamp01(elapsed / 0.625f);
}

// Rebuilds the working records from the player and world as they stand, then copies them to both
// checkpoints and the current save slot. Without a save manager, game or player it writes nothing.
void EndingSequence::WriteNewRunCheckpoint()
{
    VSaveMgr* saves = VSaveMgr::GetInstance();
    HolmakGame* game = scenestaging::Game();
    VEntity* player = scenestaging::PlayerEntity();
    if (saves == nullptr || game == nullptr || player == nullptr)
    {
        return;
    }
    if (auto* side = dynamic_cast<Player*>(player))
    {
        side->Respawn(false, -1.0f, false);
    }
    // Clearing has to come before the two entity saves, which would otherwise be wiped. Records of
    // the finished run's other entities are dropped here.
    saves->ClearRecords();
    if (VHealthComponent* health = player->GetComponent<VHealthComponent>())
    {
        // Refilled before the player is saved, so the new run starts from the refilled health.
        health->Refill(Handle());
    }
    SaveEntityState(player);
    if (mSpeedrun)
    {
        VArray<uint32_t> keep;
        keep.Add(EndingId("Splits").GetId());
        // Works on the record just saved, so it must follow the player's save. A speedrun names
        // "Splits" as the one child to keep; in other runs the record goes on as saved.
        saves->RetainRecordChildren(kPlayerRecord, keep, HashedString());
    }
    if (VEntity* world = game->GetWorldEntity())
    {
        SaveEntityState(world);
    }
    // Both checkpoints get the same contents, so a retry after death and one after a game over
    // start the new run from the same state.
    saves->CopyPackage(HashedString(), EndingId("checkpoint_death"));
    saves->CopyPackage(HashedString(), EndingId("checkpoint_gameover"));
    const HashedString slot = game->GetCurrentSaveSlot();
    const HashedString save = saves->AddSave(slot, EndingId("defaultsave"));
    // When no save could be added, the slot stays unwritten but the two checkpoints are already in
    // place.
    if (save != HashedString())
    {
        saves->Save(slot, save);
    }
    VLog::Log("SAVING: Ending (faux NG+) checkpoint save");
}

void EndingSequence::End(bool interrupted)
{
    VTimedSequence::End(interrupted);
    VEntity* staged = ObjectCast<VEntity>(mStaged);
    const HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
    if (staged != nullptr && hooks.updateSplitsRecord != nullptr)
    {
        // Done before the checkpoint is written, so the updated splits are there when the player
        // is saved.
        hooks.updateSplitsRecord(*staged);
    }
    if (staged != nullptr)
    {
        scenestaging::SetStaging(*staged, false);
    }
    scenestaging::SetFade(1.0f);
    IntroCard::Destroy(mCard);
    mCard = nullptr;
    IntroCard::ReleasePicture();
    // The staging, card and picture above are released in any case; only the checkpoint and the
    // way back to the title are left out here.
    if (mDemonstration || scenestaging::AttractModeRuns() || !scenestaging::CanContinue())
    {
        return;
    }
    if (!interrupted)
    {
        WriteNewRunCheckpoint();
    }
    HolmakGame* game = scenestaging::Game();
    game->ResetGameWorld(true);
    if (VMenuMgr* menus = VMenuMgr::GetInstance())
    {
        menus->CloseAll(1);
        if (VMenu* title = game->CreateTitleMenu())
        {
            // A menu the manager refuses still belongs to this code and is deleted here. The title
            // is opened first so that the credits lie on top of it.
            if (!menus->OpenMenu(title))
            {
                delete title;
            }
        }
        auto* credits = new CreditsMenu(true);
        if (!menus->OpenMenu(credits))
        {
            delete credits;
        }
    }
    // The ending's tune plays on under the title and the credits.
    scenemusic::SetCutsceneMusicActive(true);
}
