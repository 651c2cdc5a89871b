// The level scenes' shared steps.
#include "game/flow/SceneStaging.h"

#include "entities/EntityState.h"
#include "entities/ObjectCast.h"
#include "entities/VRenderableComponent.h"
#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "foundation/VSaveMgr.h"
#include "game/application/HolmakComponentHooks.h"
#include "game/application/HolmakGame.h"
#include "renderer/VNesPalette.h"

namespace scenestaging
{
float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

void SetFade(float level)
{
    if (VNesPalette* palette = VNesPalette::GetInstance())
    {
        palette->SetFadeLevel(level);
    }
}

HolmakGame* Game()
{
    return HolmakGame::GetExisting();
}

VEntity* PlayerEntity()
{
    const HolmakGame* game = Game();
    return game != nullptr ? game->GetPlayerEntity() : nullptr;
}

void SetStaging(VEntity& player, bool on)
{
    const HolmakComponentHooks& hooks = HolmakComponentHooks::Get();
    if (hooks.setHudSuppressed != nullptr)
    {
        hooks.setHudSuppressed(player, HashedString::FromText("StagingSuppression"), on);
    }
}

void ShowPlayer(bool visible)
{
    if (VRenderableComponent* renderable = ObjectCast<VRenderableComponent>(PlayerEntity()))
    {
        renderable->SetVisible(visible);
    }
}

bool CanContinue()
{
    return !VCoreApp::IsExiting() && PlayerEntity() != nullptr;
}

void WriteCheckpoint(const char* status)
{
    const HolmakGame* game = Game();
    VSaveMgr* saves = VSaveMgr::GetInstance();
    if (game == nullptr || saves == nullptr)
    {
        return;
    }
    SaveAllEntityStates();
    saves->CopyPackage(HashedString(), HashedString::FromText("checkpoint_death"));
    const HashedString slot = game->GetCurrentSaveSlot();
    const HashedString save = saves->AddSave(slot, HashedString::FromText("defaultsave"));
    if (save != HashedString())
    {
        saves->Save(slot, save);
    }
    VLog::Log(status);
}
} // namespace scenestaging
