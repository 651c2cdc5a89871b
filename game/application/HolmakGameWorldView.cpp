// HolmakGame: the world's picture between rooms and the title: the reset
// when the title takes over, hiding the world and building a room's tile
// layers through the world library.
#include "game/application/HolmakGame.h"

#include "audio/VMultiSynthVoice.h"
#include "entities/EntitySpawning.h"
#include "entities/VDataComponent.h"
#include "entities/VEntity.h"
#include "entities/VRenderableComponent.h"
#include "foundation/VConfigVar.h"
#include "renderer/VCamera.h"
#include "renderer/VRenderPass_Clear.h"
#include "renderer/VRenderableInterface.h"
#include "renderer/VRenderer.h"
#include "shell/ConfigLookup.h"
#include "shell/VEntityServices.h"
#include "shell/VSequenceMgr.h"

#include <vector>

namespace
{
// Both ways back to the title, ReturnToTitle and EnterTitleState, run the one reset in
// ResetForTitle: it empties the world, hides what stays, starts the title theme, places the camera
// and saves the configuration last. Work on world meshes, world state and room tiles goes through
// function pointers in HolmakGameHooks, and an unset pointer skips its step. Room layers are
// passed to their hook as a list of layer numbers.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

void ClearSequences()
{
    if (VSequenceMgr* sequences = VSequenceMgr::GetInstance())
    {
        sequences->Clear(false);
    }
}
} // namespace

bool HolmakGame::ReturnToTitle()
{
    ResetForTitle();
    return true;
}

void HolmakGame::EnterTitleState(VMenu*)
{
    ResetForTitle();
}

void HolmakGame::ResetForTitle()
{
    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    // The base title step; the player stays (hidden below), the room goes.
    SetForcedQuickStart(false);
    ClearWorld(false);
    ClearSequences();
    SetEntitiesVisible(false);

    ApplyCrtMode();
    if (hooks.resetWorldDynamicState != nullptr)
    {
        hooks.resetWorldDynamicState(*this);
    }
    // The hook takes the world entity by reference, so the entity is tested as well as the hook.
    if (mWorldEntity != nullptr && hooks.clearWorldLocations != nullptr)
    {
        hooks.clearWorldLocations(*mWorldEntity);
    }
    HideWorldView();
    ClearWorld(false);
    DestroyNamedEntity(Id("Session Entity"));
    DestroyNamedEntity(Id("World Loot Entity"));
    // The stored pointer is followed only when the entity services return a live entity for it.
    // The group manager itself stays; its datums go.
    if (VEntityServices::Get().AsLiveEntity(mGroupManager) != nullptr)
    {
        if (VDataComponent* data = mGroupManager->GetComponent<VDataComponent>())
        {
            data->ClearDatums();
        }
    }
    ClearSequences();

    // The cast gives null for a missing synth and for one of another kind. Tunes held by a scene
    // play on; otherwise they stop here, before the title theme starts, so the stop cannot cut the
    // theme.
    if (auto* synth = dynamic_cast<VMultiSynthVoice*>(mMultiSynth); synth != nullptr && !mMusicHeldByScene)
    {
        synth->StopAllTunes();
    }
    PlayTitleTheme();

    if (VCamera* camera = GetCamera())
    {
        // The eye sits 2.35 units back on the x axis and looks along +x, so the origin lies
        // straight ahead. Both are set before PlaceMainCamera.
        camera->SetEye(VVec3{-2.35f, 0.0f, 0.0f});
        camera->SetForward(VVec3{1.0f, 0.0f, 0.0f});
        PlaceMainCamera(ComputeGameFov());
    }
    ResetLowResCameras();
    if (VRenderer* renderer = VRenderer::GetExisting())
    {
        if (auto* clear = renderer->FindPass<VRenderPass_Clear>(Id("World Layer 0 Clear")))
        {
            clear->color = VPackedColor{0, 0, 0, 0};
        }
    }

    // Written every time; the listeners hear of it only when it was on.
    if (VConfigVar* wedge = FindConfigVar(HashedString::None(), Id("SpeedrunWedge")))
    {
        // SetBool is called only on a Bool variable; one of another type keeps its value.
        if (wedge->type == VConfigVarType::Bool)
        {
            wedge->SetBool(false);
        }
    }
    // Saved after the SpeedrunWedge write, so the configuration is stored with the switch already
    // off.
    SaveConfig();
}

// Hides without destroying: both world entities lose their meshes through the hook, the player's
// renderable is switched off by its flag, and SetEntitiesVisible covers the rest.
void HolmakGame::HideWorldView()
{
    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    if (hooks.hideWorldMeshes != nullptr)
    {
        for (VEntity* world : {mWorldEntity, mDynWorldEntity})
        {
            if (world != nullptr)
            {
                hooks.hideWorldMeshes(*world);
            }
        }
    }
    if (VEntityServices::Get().AsLiveEntity(mPlayer) != nullptr)
    {
        const VRenderableComponent* renderables = mPlayer->GetComponent<VRenderableComponent>();
        if (VRenderableInterface* main =
                renderables != nullptr ? renderables->FindRenderable(HashedString::None()) : nullptr)
        {
            main->visible = false;
        }
    }
    SetEntitiesVisible(false);
}

void HolmakGame::BuildRoomLayers(std::initializer_list<int32_t> layers)
{
    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    if (hooks.buildRoomLayers == nullptr)
    {
        return;
    }
    // The hook gets a pointer and a count into this local copy, so it must not keep the pointer
    // after it returns. An empty list arrives as count 0.
    const std::vector<int32_t> list(layers);
    hooks.buildRoomLayers(*this, list.data(), static_cast<int32_t>(list.size()));
}

void HolmakGame::RebuildCurrentRoomLayer()
{
    BuildRoomLayers({1});
}
