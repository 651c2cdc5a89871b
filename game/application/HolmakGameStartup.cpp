// HolmakGame: start-up, quick start, shutdown and the main camera.
#include "game/application/HolmakGame.h"

#include "audio/VAudioMgr.h"
#include "behaviours/VHealthComponent.h"
#include "entities/EntityHookLists.h"
#include "entities/EntityState.h"
#include "foundation/VLog.h"
#include "foundation/VSaveMgr.h"
#include "foundation/VStreamMgr.h"
#include "game/application/GameObjectFactory.h"
#include "game/application/HolmakRenderTarget.h"
#include "menus/VMenuMgr.h"
#include "renderer/RenderPath.h"
#include "renderer/VCamera.h"
#include "renderer/VRenderer.h"
#include "shell/ConfigLookup.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// The whole word must match, in any letter case: "quickstart" counts, "QuickStart1" does not. Null
// is answered before strlen could read it.
bool IsQuickStartWord(const char* word)
{
    return word != nullptr && VString::FromOutside(word, std::strlen(word)).EqualsNoCase("QuickStart");
}

// A room number word: its integer value, 0 when it starts with no number.
int32_t RoomNumber(const char* word)
{
    // strtol sets errno on overflow but does not clear it on success, so a leftover ERANGE would
    // make a good number look bad.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(word, &end, 10);
    // The range test matters where long is wider than 32 bits; elsewhere ERANGE catches the
    // overflow. "12abc" gives 12, "-3" gives -3, and "abc" or a number too large gives 0.
    if (end == word || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
    {
        return 0;
    }
    return static_cast<int32_t>(value);
}
} // namespace

void HolmakGame::preinit()
{
    VBaseGame::preinit();
    // Behind the engine's in every list: the game answers only what the engine does not.
    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    // The game's classes; a test may put its own factory in their place.
    ObjectFactoryList::Register(hooks.objectFactory != nullptr ? hooks.objectFactory : &CreateGameObject);
    if (hooks.componentFactory != nullptr)
    {
        ComponentFactoryList::Register(hooks.componentFactory);
    }
    if (hooks.commandHandler != nullptr)
    {
        CommandHandlerList::Register(hooks.commandHandler);
    }
    if (hooks.conditionHandler != nullptr)
    {
        ConditionHandlerList::Register(hooks.conditionHandler);
    }
    AddRenderPathHook(&HolmakRenderPathHook);
    if (hooks.damageHook != nullptr)
    {
        VHealthComponent::AddHook(hooks.damageHook);
    }
}

// The order matters: the world hook runs once the render objects exist, and ApplyHighPerfMode
// comes last because it skips the passes and groups when the no-CRT quad has not been made. After
// a failed base start none of this is attempted.
void HolmakGame::init()
{
    VBaseGame::init();
    if (IsStartupFailed())
    {
        return;
    }
    CreateRenderObjects();
    if (const HolmakGameHooks& hooks = HolmakGameHooks::Get(); hooks.createWorld != nullptr)
    {
        hooks.createWorld(*this);
    }
    ApplyHighPerfMode();
}

void HolmakGame::addStreamSources()
{
    VBaseGame::addStreamSources();
    VStreamMgr* streams = VStreamMgr::GetInstance();
    if (streams == nullptr)
    {
        return;
    }
    // Missing packages are skipped: the game runs from what is there.
    streams->AddPackageSource("HolFore.vpk");
    streams->AddPackageSource("HolForeVersion.vpk");
    // The names are collected in full before any is added, so the sources do not change while
    // files are being listed.
    VArray<VString> packages;
    streams->EnumerateFiles("*.hpk", packages);
    for (const VString& package : packages)
    {
        streams->AddPackageSource(package.GetText());
    }
}

// Called for two passes over the same words. The first fades the screen and marks the quick start;
// the second carries it out. "QuickStart A B 3 4" has five words, so at i = 0 the last one needed
// is index 4 and the line is accepted; with four words it is refused.
void HolmakGame::HandleCommandLineTools(ConsoleArgs& args, bool secondPass)
{
    VBaseGame::HandleCommandLineTools(args, secondPass);
    for (uint32_t i = 0; i < args.count; ++i)
    {
        if (!IsQuickStartWord(args[i]))
        {
            continue;
        }
        // The four words must all be there; a short line starts nothing.
        if (i + 4 >= args.count)
        {
            // Reported on the second pass alone, so the usage text is not shown twice.
            if (secondPass)
            {
                VLog::Log(kQuickStartUsage);
                PrintToConsole(kQuickStartUsage);
            }
            return;
        }
        if (!secondPass)
        {
            SetScreenFade(1.0f);
            SetForcedQuickStart(true);
        }
        else
        {
            HolmakQuickStartPlace place;
            place.campaign = HashedString::FromText(args[i + 1]);
            place.map = HashedString::FromText(args[i + 2]);
            place.roomX = RoomNumber(args[i + 3]);
            place.roomY = RoomNumber(args[i + 4]);
            RunQuickStart(place);
        }
        // Together with the loop's own step this passes over the four values, so a campaign or map
        // named "QuickStart" is not taken for another command.
        i += 4;
    }
}

// Prepares the picture and the player definitions before the hook starts the level, as the hook
// may need both, then writes the first checkpoint and save.
void HolmakGame::RunQuickStart(const HolmakQuickStartPlace& place)
{
    ApplyCrtMode();
    SetScreenFade(1.0f);
    SetForcedQuickStart(true);
    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    VString definition;
    VString mapDefinition;
    if (hooks.readFirstCharacter != nullptr && hooks.readFirstCharacter(definition, mapDefinition))
    {
        SetPlayerDefinitions(definition, mapDefinition);
    }
    if (hooks.quickStartAt != nullptr)
    {
        hooks.quickStartAt(*this, place);
    }
    // No level intro runs after a quick start, so nothing else writes the
    // death checkpoint a retry goes back to: without it a death respawns
    // the player where she fell.
    VSaveMgr* saves = VSaveMgr::GetInstance();
    // No player means the level did not start, and then there is nothing worth saving.
    if (saves != nullptr && GetPlayerEntity() != nullptr)
    {
        // The entities' states must be written before CopyPackage, or the death checkpoint would
        // hold older records.
        SaveAllEntityStates();
        SaveEntityState(mWorldEntity);
        saves->CopyPackage(HashedString(), HashedString::FromText("checkpoint_death"));
        const HashedString slot = GetCurrentSaveSlot();
        const HashedString save = saves->AddSave(slot, HashedString::FromText(kDefaultSaveName));
        // An empty name means no save was added, so there is nothing to write to.
        if (save != HashedString())
        {
            saves->Save(slot, save);
        }
        VLog::Log("SAVING: Quick start checkpoint save");
    }
}

// Menus go first, then the world, then the render objects, and the base class last, because the
// earlier steps still use its managers.
void HolmakGame::Shutdown()
{
    if (VMenuMgr* menus = VMenuMgr::GetExisting())
    {
        menus->DestroyAll();
    }
    if (const HolmakGameHooks& hooks = HolmakGameHooks::Get(); hooks.destroyWorld != nullptr)
    {
        hooks.destroyWorld(*this);
    }
    DestroyRenderObjects();
    VBaseGame::Shutdown();
}

void HolmakGame::Exiting()
{
    if (VAudioMgr* audio = VAudioMgr::GetExisting())
    {
        audio->ReleaseSound(Id("MultiSynth"));
    }
    mMultiSynth = nullptr;
    VBaseGame::Exiting();
}

void HolmakGame::CreateRenderPasses()
{
    VBaseGame::CreateRenderPasses();
    LoadRenderPath("RenderPath_Holmak.vdd");
}

void HolmakGame::QueueStartupSequences()
{
    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    if (hooks.queueStartupSequences != nullptr)
    {
        // The hook replaces the base class's sequences instead of adding to them.
        hooks.queueStartupSequences(*this);
        return;
    }
    VBaseGame::QueueStartupSequences();
}

void HolmakGame::CreateCamera()
{
    const float fov = ReadConfigFloat(Id("CRT"), Id("NormalFOV"), GetDefaultFieldOfView());
    const int32_t width = GetBackBufferWidth();
    const int32_t height = GetBackBufferHeight();
    // A height of 0 gives an aspect of 1 and avoids a division by zero; 1920 by 1080 gives about
    // 1.78.
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    SetCamera(VCamera::Create(fov, aspect, 0.01f, 1000.0f));
}

void HolmakGame::UpdateFinalViewport()
{
    VBaseGame::UpdateFinalViewport();
    mLowResWidth = kLowResWidth;
    mLowResHalfWidth = kLowResWidth / 2;
    // One over the half width equals two over an even full width: the size of one texel on an axis
    // that runs from -1 to 1.
    mLowResTexelStep = 1.0f / static_cast<float>(mLowResHalfWidth);
}

// Puts the eye at the distance where a half height of 1 at x = 0 just fills the view. At 90
// degrees the half angle is 45, so d = 1, near = 0.99 and far = 11. The near plane stays in front
// of x = 0 and never exceeds 1. The angle must lie between 0 and 180, both excluded, since the
// sine of the half angle is a divisor.
void HolmakGame::PlaceMainCamera(float fieldOfViewDegrees)
{
    VCamera* camera = GetCamera();
    if (camera == nullptr)
    {
        return;
    }
    const float half = fieldOfViewDegrees * 0.5f * VCamera::kDegreesToRadians;
    const float d = std::cos(half) / std::sin(half);
    camera->SetEye(VVec3{-d, 0.0f, 0.0f});
    camera->nearZ = std::fmin(0.99f * d, 1.0f);
    camera->farZ = d + 10.0f;
    camera->dirty = true;
}
