// The base game's world slots: exiting, clearing the world and returning to
// the title, the camera, achievements, the depth backdrop and the defaults
// of the entity and save slots.
#include "shell/VBaseGame.h"

#include "foundation/VHandleRegistry.h"
#include "menus/VMenuMgr.h"
#include "platform/Window.h"
#include "renderer/VDepthBackdropMaterial.h"
#include "renderer/VDepthBackdropQuad.h"
#include "shell/BaseGameLog.h"
#include "shell/VEntityServices.h"
#include "shell/VSequenceMgr.h"

void VBaseGame::RegisterAchievements()
{
}

void VBaseGame::HandleScriptText(const VString&)
{
}

// Acts on the handle from GetAchievementsHandle, which in this class is the zero handle.
void VBaseGame::ResetAchievements()
{
    VEntityServices::Get().ResetAchievements(GetAchievementsHandle());
}

void VBaseGame::UnlockAchievement(HashedString id)
{
    VEntityServices::Get().UnlockAchievement(GetAchievementsHandle(), id);
}

void VBaseGame::CheckAchievement(const VString&)
{
}

// Clears the world before raising the exiting flag, so entities are destroyed ahead of the
// shutdown state. The window is hidden after the flag is set, and a focus loss that follows is
// therefore not logged by WndProc.
void VBaseGame::Exiting()
{
    LogFileOnly(*this, "Exiting");
    ClearWorld(true);
    VCoreApp::SetExiting(true);
    StopAllSounds();
    if (mWindow != nullptr)
    {
        mWindow->Hide();
    }
    mWindowShown = false;
    DestroyStartupSequences();
    // Asked without creating: the flag is set, so none would be made anyway.
    if (VSequenceMgr* sequences = VSequenceMgr::GetInstance())
    {
        sequences->Clear(true);
    }
}

// Despite the separate names, nothing is deferred: the call runs straight through ClearWorldNow to
// ClearWorld, which ignores the flag and destroys the entities before returning.
void VBaseGame::RequestClearWorld(bool flag)
{
    ClearWorldNow(flag);
}

void VBaseGame::ClearWorldNow(bool flag)
{
    ClearWorld(flag);
}

void VBaseGame::ClearWorld(bool)
{
    DestroyAllEntities(false);
}

bool VBaseGame::ShowWorld()
{
    SetEntitiesVisible(true);
    return true;
}

// Drops the forced quick start, the entities and the sequences, then hides what is left. ShowWorld
// is the counterpart that makes entities visible again.
bool VBaseGame::ReturnToTitle()
{
    mForcedQuickStart = false;
    DestroyAllEntities(false);
    if (VSequenceMgr* sequences = VSequenceMgr::GetInstance())
    {
        sequences->Clear(false);
    }
    // Runs after the destruction, so it reaches just the entities still listed in mEntities.
    SetEntitiesVisible(false);
    return true;
}

bool VBaseGame::ResetRunState()
{
    return true;
}

// Same clearing as ReturnToTitle, but entity visibility and the forced quick start stay as they
// are.
void VBaseGame::EnterTitleState(VMenu*)
{
    DestroyAllEntities(false);
    if (VSequenceMgr* sequences = VSequenceMgr::GetInstance())
    {
        sequences->Clear(false);
    }
}

// Destroys entities only; running sequences are left alone, unlike in ReturnToTitle.
void VBaseGame::ResetGameWorld(bool)
{
    DestroyAllEntities(false);
}

// True while a menu is open or about to open, or while the console is open.
bool VBaseGame::IsModalUIActive() const
{
    if (const VMenuMgr* menus = VMenuMgr::GetInstance())
    {
        int32_t open = static_cast<int32_t>(menus->stack.count);
        for (const VMenuMgr::MenuOp& op : menus->opQueue)
        {
            // A queued push counts as open before it reaches the stack, so there is no gap in
            // which input could slip past a coming menu. Other queued operations add nothing and
            // subtract nothing: one stacked menu with its removal queued still gives 1 and returns
            // true.
            open += op.kind == VMenuMgr::MenuOp::kPush ? 1 : 0;
        }
        if (open != 0)
        {
            return true;
        }
    }
    return IsConsoleOpen();
}

VCamera* VBaseGame::GetCamera() const
{
    return mCamera;
}

VCamera* VBaseGame::GetGameCamera() const
{
    // The main camera, as the game gives it, unless the game keeps another.
    return GetCamera();
}

// The index is ignored, so every index gets the one main camera.
VCamera* VBaseGame::GetCameraFor(int32_t) const
{
    return mCamera;
}

bool VBaseGame::WantsDepthBackdrop() const
{
    return true;
}

VEntity* VBaseGame::CreateDepthBackdrop()
{
    return VEntityServices::Get().SpawnDepthBackdrop();
}

VMaterialInterface* VBaseGame::CreateDepthBackdropMaterial()
{
    return new VDepthBackdropMaterial();
}

// Each call makes a new material through CreateDepthBackdropMaterial and hands it to a new quad;
// neither pointer is kept here.
VRenderableInterface* VBaseGame::CreateDepthBackdropQuad()
{
    return new VDepthBackdropQuad(CreateDepthBackdropMaterial());
}

void VBaseGame::DestroyEntitiesOfTypes(const VArray<uint32_t>&, bool)
{
}

void VBaseGame::DestroyEntitiesExceptTypes(const VArray<uint32_t>&, bool)
{
}

// Applies the flag to each entity listed at the time of the call. Nothing is remembered, so an
// entity added later does not pick it up.
void VBaseGame::SetEntitiesVisible(bool visible)
{
    VEntityServices& services = VEntityServices::Get();
    for (VEntity* entity : mEntities)
    {
        services.SetVisible(entity, visible);
    }
}

uint32_t VBaseGame::GetSessionSeed() const
{
    return 0;
}

void VBaseGame::RenewSessionSeed(bool)
{
}

void VBaseGame::OnEntityStateSynced(VEntity*)
{
}

void VBaseGame::OnEntityStateSaving(VEntity*, bool)
{
}

void VBaseGame::OnEntityEvent(VEntity*, const EZNode&)
{
}

// Zero ranks every pair as equal, so this default imposes no order.
int32_t VBaseGame::CompareEntities(Handle, Handle) const
{
    return 0;
}

void VBaseGame::SaveCheckpoint()
{
    if (!VCoreApp::IsHandleRegistryGone())
    {
        VHandleRegistry::GetInstance();
    }
}

void VBaseGame::SaveCheckpoint(Handle, Handle, const VString&)
{
}

// The default does no mapping: the path comes back as given, also when it is empty.
VString VBaseGame::ResolveTemplatePath(const VString& path) const
{
    return path;
}

Handle VBaseGame::GetPlayerHandle() const
{
    return Handle(0u);
}

Handle VBaseGame::GetWorldHandle() const
{
    return Handle(0u);
}

Handle VBaseGame::GetAchievementsHandle() const
{
    return Handle(0u);
}

VString VBaseGame::GetLastSaveText() const
{
    return VString();
}

uint32_t VBaseGame::GetFixedTimeSeed() const
{
    return 0;
}

// Gives an empty string whatever is asked, so a caller must be ready for no text.
VString VBaseGame::ResolveCampaignString(const VString&, HashedString, HashedString) const
{
    return VString();
}
