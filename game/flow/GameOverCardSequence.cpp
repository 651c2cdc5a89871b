// The game-over card: staging, fades, the game-over checkpoint and the
// way back to the title.
#include "game/flow/GameOverCardSequence.h"

#include "entities/ObjectCast.h"
#include "entities/VEntity.h"
#include "game/application/HolmakGame.h"
#include "game/flow/LevelTitleCardSequence.h"
#include "game/flow/SceneStaging.h"
#include "game/player/Player.h"
#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"

// Runs a timed card that dims the scene while the text is drawn, then rebuilds the game around the
// title menu. Begin stages the player and remembers its handle, Update derives the fade from the
// elapsed time, and End undoes the staging before it decides whether to go on. The rest of End
// depends on its order: respawn, save, reset, then menus.
GameOverCardSequence::GameOverCardSequence()
{
    updateMask = kFrameEnd;
    skipDelay = -1.0f;
    blocksInput = false;
    priority = 0;
    nameId = HashedString::FromText(kName);
    duration = kDuration;
}

void GameOverCardSequence::Begin()
{
    VTimedSequence::Begin();
    duration = kDuration;
    scenestaging::SetFade(1.0f);
    if (VEntity* player = scenestaging::PlayerEntity())
    {
        // A handle is kept instead of a pointer, so End looks the entity up again and leaves out
        // the unstaging when the cast yields null.
        mStaged = player->GetHandle();
        scenestaging::SetStaging(*player, true);
    }
}

bool GameOverCardSequence::Update(float time, float delta)
{
    const bool running = VTimedSequence::Update(time, delta);
    HolmakGame::UpdateCameraEffectsPass();
    // The same ramps as the level title card.
    scenestaging::SetFade(LevelTitleCardSequence::FadeAt(elapsed));
    scenestaging::DrawCentred(scenestaging::GameText("GameOver", "GameOver").ExpandImageTokens(), 120.0f);
    return running;
}

void GameOverCardSequence::GetEffectsFade(float& amount) const
{
    if (elapsed >= LevelTitleCardSequence::kFadeOutStart)
    {
        // Grows from 0 at kFadeOutStart to 1 one kFadeRamp later.
        amount = scenestaging::Clamp01((elapsed - LevelTitleCardSequence::kFadeOutStart) /
                                       LevelTitleCardSequence::kFadeRamp);
    }
}

void GameOverCardSequence::End(bool interrupted)
{
    VTimedSequence::End(interrupted);
    if (VEntity* staged = ObjectCast<VEntity>(mStaged))
    {
        scenestaging::SetStaging(*staged, false);
    }
    scenestaging::SetFade(1.0f);
    if (!scenestaging::CanContinue())
    {
        return;
    }
    if (auto* player = dynamic_cast<Player*>(scenestaging::PlayerEntity()))
    {
        // Comes before the checkpoint, so the save is written from the state the respawn leaves.
        player->Respawn(true, -1.0f, false);
    }
    scenestaging::WriteCheckpoint("SAVING: Game over checkpoint save");
    HolmakGame* game = scenestaging::Game();
    game->ResetGameWorld(true);
    if (VMenuMgr* menus = VMenuMgr::GetInstance())
    {
        // Open menus are closed before the title is made, so this call cannot close the title too.
        menus->CloseAll(1);
        if (VMenu* title = game->CreateTitleMenu())
        {
            if (!menus->OpenMenu(title))
            {
                // A refused menu still belongs to this code, so it is deleted here.
                delete title;
            }
        }
    }
}
