// HolmakGame: the game's work in the engine's per-frame update and fixed
// step, the camera-effects amount and the shaky camera, and quick save and
// quick load.
#include "game/application/HolmakGame.h"
#include "game/application/HolmakComponentHooks.h"

#include "audio/VSound.h"
#include "entities/EntitySpawning.h"
#include "entities/EntityState.h"
#include "entities/ScriptCommands.h"
#include "entities/VEntity.h"
#include "foundation/VConfigVar.h"
#include "foundation/VNoise.h"
#include "foundation/VSaveMgr.h"
#include "input/VInputActionMgr.h"
#include "input/VInputHandler.h"
#include "menus/VMenu.h"
#include "menus/VMenuMgr.h"
#include "renderer/VCamera.h"
#include "renderer/VFont.h"
#include "renderer/VRenderer.h"
#include "shell/ConfigLookup.h"
#include "shell/VEntityServices.h"
#include "shell/VLocMgr.h"
#include "shell/VSequence.h"
#include "shell/VSequenceMgr.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

// A full turn in radians; ShakyCamStep writes its angles as small fractions of it.
constexpr float kTwoPi = 6.2831855f;
constexpr float kRadiansToDegrees = 57.2958f;

// The fallback is given at each call, so callers that share a key must pass the same one, as both
// reads of "CameraEffects" do with 1.0.
float CrtFloat(const char* key, float def)
{
    return ReadConfigFloat(Id("CRT"), Id(key), def);
}

bool Flag(const char* key, bool def = false)
{
    return ReadConfigBool(HashedString::None(), Id(key), def);
}

// A Ctrl key held and the key gone down this frame.
bool CtrlChord(const VInputHandler& input, uint8_t key)
{
    // Either Ctrl key will do. The key itself must be down now and up in the previous input state,
    // so holding the chord fires once rather than every frame.
    const bool ctrl = input.IsKeyDown(VInputHandler::kKeyLeftCtrl) || input.IsKeyDown(VInputHandler::kKeyRightCtrl);
    return ctrl && input.current.keys[key] != 0 && input.previous.keys[key] == 0;
}

// The menu manager's effects value (its fade) as the top menu adjusts it.
float AdjustedMenuEffects(const VMenuMgr& menus)
{
    // The top menu adjusts a local copy. The amount is worked out several times a frame, and
    // adjusting the manager's own fade in place would compound.
    float t = menus.fade;
    if (const VMenu* top = menus.GetTopMenu())
    {
        top->ModifyFade(t);
    }
    return t;
}

float Clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

// The sequences under which the filmic treatment shows.
bool FilmicSequenceRuns(VSequenceMgr& sequences)
{
    for (const char* name : {"Intro Splash Cinematic", "Intro Splash Cinematic (PUBLIC_TEST_BUILD)",
                             "Holmak Intro Sequence", "The Attract Mode"})
    {
        if (sequences.Contains(Id(name)))
        {
            return true;
        }
    }
    return false;
}
} // namespace

// The order matters. The amount is stored before the engine's update, and ShakyCamStep computes it
// afresh afterwards, so the camera follows whatever menus and sequences that update changed. The
// Ctrl+T toggle comes before DrawPlayTime, so a press takes effect in the same frame.
void HolmakGame::Update()
{
    // The materials draw the whole frame with one amount.
    RefreshCameraEffectsAmount();
    AdvanceCompositeFrame();
    VBaseGame::Update();
    UpdatePlayTimeToggle();
    UpdateDemoMode();
    ShakyCamStep(false);
    UpdateMusicDucking();
    DrawPlayTime();
    DrawSplits();
}

void HolmakGame::UpdatePlayTimeToggle()
{
    const VInputHandler* input = VInputHandler::GetExisting();
    if (input == nullptr || !CtrlChord(*input, VInputHandler::kKeyT))
    {
        return;
    }
    // The union-like value is touched only after the type check: a missing variable, or one that
    // is not a Bool, is left as it is.
    if (VConfigVar* var = FindConfigVar(HashedString::None(), Id("ShowPlayTime"));
        var != nullptr && var->type == VConfigVarType::Bool)
    {
        var->SetBool(!var->value.b);
    }
    SaveConfig();
}

// Two independent parts: the watermark, then the Ctrl+R shortcut to the idle menu. A missing font
// or an empty text skips the watermark but leaves the shortcut working.
void HolmakGame::UpdateDemoMode()
{
    if (!Flag("DemoMode"))
    {
        return;
    }
    if (VFont* font = GetHudFont())
    {
        const VLocMgr* loc = VLocMgr::GetInstance();
        const VString text =
            loc != nullptr ? loc->GetString(Id("HolmakGame"), Id("Demo"), Id("Watermark")) : VString();
        if (text.GetLength() > 0)
        {
            // The size follows the back buffer's height: 0.55 at 720 lines, 0.825 at 1080.
            const float scale = static_cast<float>(GetBackBufferHeight()) / 720.0f * 0.55f;
            float width = 0.0f;
            float height = 0.0f;
            font->MeasureText(text.GetText(), static_cast<int32_t>(text.GetLength()), -1, width, height, scale,
                              scale);
            VTextQueueParams params;
            // Right-aligned by the measured width with a margin of 6: a text 200 wide on a 1280
            // buffer starts at 1074.
            params.x = static_cast<float>(GetBackBufferWidth()) - width - 6.0f;
            params.y = 0.0f;
            params.scaleX = scale;
            params.scaleY = scale;
            params.colour = 0x60FFFFFFu;
            params.bottomColour = 0xFFFFFFFFu;
            font->QueueText(params, true, text.GetText(), static_cast<int32_t>(text.GetLength()));
        }
    }
    const VInputHandler* input = VInputHandler::GetExisting();
    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    // The hook is tested before CloseAll, so without an idle menu to show, the open menus stay up.
    if (input == nullptr || !CtrlChord(*input, VInputHandler::kKeyR) || hooks.createDemoIdleMenu == nullptr)
    {
        return;
    }
    VMenuMgr* menus = VMenuMgr::GetInstance();
    if (menus == nullptr)
    {
        return;
    }
    menus->CloseAll(VMenuMgr::kForward);
    VMenu* idle = hooks.createDemoIdleMenu(1, 5.99f);
    // A menu that OpenMenu turns down still belongs to this method and is deleted here; one it
    // accepts must not be touched again.
    if (idle != nullptr && !menus->OpenMenu(idle))
    {
        delete idle;
    }
}

// Lowers the music as the pause opacity rises, looking at it about ten times a second instead of
// every frame.
void HolmakGame::UpdateMusicDucking()
{
    // The frame's delta before the time scale: under a menu the game's own clock stands still.
    mDuckCountdown -= mTiming.frameDelta;
    if (mDuckCountdown > 0.0f)
    {
        return;
    }
    // Set back to a full tenth rather than added to, so one long frame causes no run of catch-up
    // steps. This happens before the early return, which leaves the volume as it last was.
    mDuckCountdown = 0.1f;
    if (mMultiSynth == nullptr || mEndingReached)
    {
        return;
    }
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    // Full volume at pause opacity 0, 0.675 at 0.5 and 0.35 at 1. Without a menu manager the
    // opacity counts as 0.
    const float v = 1.0f - (menus != nullptr ? menus->GetPauseOpacity() : 0.0f) * 0.65f;
    // The synth is called only when the value differs from the one worked out last time.
    if (v != mDuckedVolume)
    {
        mMultiSynth->SetVolume(v);
    }
    mDuckedVolume = v;
}

// Works the amount out without storing it. Later steps override earlier ones: menus and start-up
// or filmic sequences first, then the game-over card, then the ending, then the forced setting.
// With the CRT simulation off the answer is 0 whatever else is going on.
float HolmakGame::ComputeCameraEffectsAmount() const
{
    if (!IsCrtSimulationOn())
    {
        return 0.0f;
    }
    float result = 0.0f;
    const VMenuMgr* menus = VMenuMgr::GetExisting();
    VSequenceMgr* sequences = VSequenceMgr::GetInstance();
    const int32_t open = menus != nullptr ? static_cast<int32_t>(menus->stack.count) : 0;
    const bool pending = menus != nullptr && menus->HasPendingOpen();
    if (open > 0 || pending || (sequences != nullptr && FilmicSequenceRuns(*sequences)) ||
        GetStartupSequenceCount() > 0)
    {
        const float e = CrtFloat("CameraEffects", 1.0f);
        float t = menus != nullptr ? AdjustedMenuEffects(*menus) : 0.0f;
        const float p = menus != nullptr ? menus->GetPauseOpacity() : 0.0f;
        if (menus != nullptr)
        {
            // These cases run in order and a later one replaces t: a lone menu that forces
            // effects, a menu still waiting to open, the depth of the stack, and last a queued
            // close-all.
            if (menus->AnyMenuForcesEffects() && open == 1)
            {
                t = 1.0f;
            }
            // With nothing on the stack yet, the waiting menu supplies the amount.
            if (open == 0 && pending)
            {
                t = menus->GetPendingEffectsAmount();
            }
            // The stack's depth counts differently in dev mode. Two open menus give 0 normally but
            // leave t alone in dev mode; three give 0 normally and 1 in dev mode.
            const bool devMode = Flag("DevMode");
            if (devMode && open > 2)
            {
                t = 1.0f;
            }
            else if (!devMode && open > 1)
            {
                t = 0.0f;
            }
            // A queued close-all undoes the choices above and goes back to the adjusted fade, so
            // the amount follows the fade instead of the stack that is about to empty.
            for (const VMenuMgr::MenuOp& op : menus->opQueue)
            {
                if (op.kind == VMenuMgr::MenuOp::kCloseAll)
                {
                    t = AdjustedMenuEffects(*menus);
                    break;
                }
            }
        }
        // Never quite 0 while a menu is up, so the camera-effects pass stays on.
        result = std::max(std::max(p, t) * e, 0.0001f);
    }
    if (sequences != nullptr)
    {
        if (const VSequence* card = sequences->Find(Id("Game Over Card")))
        {
            const float elapsed = card->GetElapsed();
            // The card takes over at 2.15 seconds and ramps to 1 at 2.8: at 2.475 the amount is
            // 0.5. Before that the result from the menus stands.
            if (elapsed >= 2.15f)
            {
                result = Clamp01((elapsed - 2.15f) / 0.65f);
            }
        }
        if (const VSequence* ending = sequences->Find(Id("Ending Sequence")))
        {
            // Replaces the result from the first moment, the card's ramp included: 0 at the start,
            // 0.5 at 0.3125 seconds, 1 from 0.625 on.
            result = Clamp01(ending->GetElapsed() / 0.625f);
        }
    }
    // The forced amount is the plain setting, unclamped, and wins even over the ending.
    if (ReadConfigBool(Id("CRT"), Id("ForceCameraEffects"), false))
    {
        result = CrtFloat("CameraEffects", 1.0f);
    }
    return result;
}

float HolmakGame::RefreshCameraEffectsAmount()
{
    SetCameraEffectsAmount(ComputeCameraEffectsAmount());
    return GetCameraEffectsAmount();
}

// Blends the tangents of the half angles, not the angles, so the size of the picture changes
// evenly with the amount. With a normal view of 60 degrees, a filmic one of 24 and an amount of
// 0.5, the tangents 0.577 and 0.213 average 0.395, which gives about 43.1 degrees rather than 42.
float HolmakGame::ComputeGameFov() const
{
    const float toRadians = VCamera::kDegreesToRadians * 0.5f;
    const float normal = std::tan(CrtFloat("NormalFOV", GetDefaultFieldOfView()) * toRadians);
    const float filmic = std::tan(CrtFloat("FilmicFOV", 24.0f) * toRadians);
    const float t = ComputeCameraEffectsAmount();
    return 2.0f * std::atan(normal + (filmic - normal) * t) * kRadiansToDegrees;
}

void HolmakGame::OnMenuStackChanged()
{
    UpdateCameraEffectsPass();
    // The step is forced because the amount may just have dropped to 0. An unforced step would
    // then stop early and keep the last shaken field of view and placement.
    if (HolmakGame* game = HolmakGame::GetExisting())
    {
        game->ShakyCamStep(true);
    }
}

// Each call starts from the rest pose and applies one new sample of noise. At amount 0 an unforced
// call ends after the reset; a forced one goes on, and with a positive power the shaped noise is
// 0, so the field of view settles on the unshaken value.
void HolmakGame::ShakyCamStep(bool force)
{
    VCamera* camera = GetCamera();
    if (camera != nullptr)
    {
        // Back to the rest pose the render set-up gives it (looking at the
        // screen mesh along +x), so the shake never accumulates.
        camera->forward = VVec3{1.0f, 0.0f, 0.0f};
        camera->side = VVec3{0.0f, 1.0f, 0.0f};
        camera->up = VVec3{0.0f, 0.0f, 1.0f};
        camera->dirty = true;
    }
    const float a = ComputeCameraEffectsAmount();
    if (camera == nullptr || mShakyNoise[0] == nullptr || (a <= 0.0f && !force))
    {
        return;
    }
    const float speed = CrtFloat("ShakyCamSpeed", 0.75f);
    const float power = CrtFloat("ShakyCamPower", 2.0f);
    // Entry 0 drives yaw and pitch, entry 1 the roll and entry 2 the field of view.
    VVec2 shaped[kShakyNoiseCount];
    for (int32_t i = 0; i < kShakyNoiseCount; ++i)
    {
        if (mShakyNoise[i] == nullptr)
        {
            continue;
        }
        mShakyNoise[i]->SetSpeed(speed);
        const VVec2 v = mShakyNoise[i]->Sample();
        const float length = std::sqrt(v.x * v.x + v.y * v.y);
        // Written as a negation so that a NaN length is skipped as well as 0, which would
        // otherwise be a divisor below.
        if (!(length > 0.0f))
        {
            continue;
        }
        // A power from a hand-edited settings file must not throw the camera to infinity.
        const float m = std::pow(length * a, power);
        if (std::isfinite(m))
        {
            // The direction is kept and only the length reshaped: a sample of (0.3, 0.4) has
            // length 0.5, which at amount 1 and power 2 becomes 0.25, giving (0.15, 0.2).
            shaped[i] = VVec2{v.x / length * m, v.y / length * m};
        }
    }
    const float fov = ComputeGameFov();
    const float halfFov = std::tan(fov * VCamera::kDegreesToRadians * 0.5f);
    const VConfigVar* normal = FindConfigVar(Id("CRT"), Id("NormalFOV"));
    // The variable's default is the yardstick, not its current value, so a changed NormalFOV
    // setting also scales the shake.
    const float restFov =
        normal != nullptr && normal->type == VConfigVarType::Float ? normal->defaultValue.f : GetDefaultFieldOfView();
    // The present view's half-angle tangent over the default one. A narrower view magnifies a turn
    // of the camera, so yaw and pitch shrink by this ratio; roll does not depend on zoom and goes
    // without it.
    const float r = halfFov / std::tan(restFov * VCamera::kDegreesToRadians * 0.5f);
    // The noise scales the tangent slightly: at the default 0.125 and a noise of 1 it grows by
    // 0.003125, about 0.3 percent.
    const float shakyFov =
        2.0f * std::atan((CrtFloat("ShakyCamFOV", 0.125f) * shaped[2].x * 0.025f + 1.0f) * halfFov);
    camera->SetFieldOfView(shakyFov * kRadiansToDegrees);
    const float shake = CrtFloat("ShakyCam", 0.25f);
    camera->Yaw(shaped[0].x * kTwoPi * 0.001f * shake * r);
    camera->Pitch(shaped[0].y * kTwoPi * 0.001f * shake * r);
    camera->Roll(shaped[1].x * kTwoPi * 0.0025f * CrtFloat("ShakyCamRoll", 0.25f));
    // Placement uses the unshaken fov, not shakyFov, so it does not follow the jitter.
    PlaceMainCamera(fov);
}

void HolmakGame::ResetLowResCameras()
{
    // Until a half width has been set, half the standard low-res width stands in.
    const float halfWidth = static_cast<float>(mLowResHalfWidth > 0 ? mLowResHalfWidth : kLowResWidth / 2);
    for (VCamera* camera : {mWorldCamera, mRoomCamera})
    {
        if (camera != nullptr)
        {
            camera->SetEye(VVec3{halfWidth, 104.0f, -17.0f});
            camera->dirty = true;
        }
    }
}

// The engine's step, the deferred script commands and the destroyed tiles run even under modal UI;
// only the quick-save and quick-load actions are held back by it.
void HolmakGame::FixedTick()
{
    VBaseGame::FixedTick();
    RunDeferredScriptCommands();
    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    if (hooks.reapplyDestroyedTiles != nullptr)
    {
        hooks.reapplyDestroyedTiles(*this);
    }
    if (IsModalUIActive())
    {
        return;
    }
    VInputActionMgr* actions = VInputActionMgr::GetExisting();
    if (actions == nullptr)
    {
        return;
    }
    static const HashedString group = Id("GameUtil");
    if (actions->IsPressed(group, Id("QuickSave"), 0.5f))
    {
        QuickSave();
    }
    // Tested after the save, so a step that sees both actions writes the quick save first and then
    // loads it.
    if (actions->IsPressed(group, Id("QuickLoad"), 0.5f))
    {
        QuickLoad();
    }
}

namespace
{
// A slot as its folder is named: an id keeps the letter case of whichever
// spelling was interned first, which is no fixed thing.
std::string SlotName(HashedString slot)
{
    const char* text = slot.GetText();
    std::string name = text != nullptr ? text : "";
    // The characters pass as unsigned because tolower is undefined for negative values other than
    // EOF.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}
} // namespace

// The live entities' state goes into their records first, and the world entity's after it, so that
// the written save holds the present state.
bool HolmakGame::QuickSave()
{
    VSaveMgr* saves = VSaveMgr::GetInstance();
    if (saves == nullptr)
    {
        return false;
    }
    SaveAllEntityStates();
    SaveEntityState(mWorldEntity);
    const HashedString save = saves->AddSave(mSaveSlot, Id(kQuickSaveName));
    if (save.IsNone() || !saves->Save(mSaveSlot, save))
    {
        const std::string line = std::string("Quick save failed: slot '") + SlotName(mSaveSlot) + "' was not written.";
        PrintToConsole(line.c_str());
        return false;
    }
    return true;
}

void HolmakGame::DestroyNamedEntity(HashedString name)
{
    VMap<HashedString, VRTTIBase*>& named = GetNamedObjects();
    const auto* found = named.Find(name);
    if (found == nullptr)
    {
        return;
    }
    // The map holds plain base objects, so the entry is removed only if it is a live entity. The
    // pointer is copied out here because found must not be used after Erase.
    VEntity* entity = VEntityServices::Get().AsLiveEntity(found->value);
    if (entity == nullptr)
    {
        return;
    }
    // The entry goes before the entity: a destructor may look the map up.
    named.Erase(name);
    VEntityServices::Get().Destroy(entity);
}

// Reads the save into bytes, tears the room, player and session down, loads the bytes and
// respawns. False is returned only before the teardown begins.
bool HolmakGame::QuickLoad()
{
    VSaveMgr* saves = VSaveMgr::GetInstance();
    if (saves == nullptr)
    {
        return false;
    }
    const HashedString save = Id(kQuickSaveName);
    // The save is read and checked before anything of the running game is
    // torn down. The loaded-record hook hands records to live entities, so
    // the scratch read goes without it.
    std::string bytes;
    {
        VSaveMgr scratch;
        // The hook is shared by all save managers, so it is put back right after the read, ahead
        // of the failure return.
        const VSaveMgr::LoadedRecordHook hook = VSaveMgr::GetLoadedRecordHook();
        VSaveMgr::SetLoadedRecordHook(nullptr);
        const bool read = scratch.Load(mSaveSlot, save);
        VSaveMgr::SetLoadedRecordHook(hook);
        if (!read || !scratch.WriteToBytes(bytes))
        {
            const bool exists = scratch.HasSave(mSaveSlot, save);
            const std::string line = std::string("Quick load: ") +
                                     (exists ? "the quick save of slot '" : "no quick save in slot '") +
                                     SlotName(mSaveSlot) + (exists ? "' could not be read." : "'.") +
                                     " The game goes on as it was.";
            PrintToConsole(line.c_str());
            return false;
        }
    }

    const HolmakGameHooks& hooks = HolmakGameHooks::Get();
    // The room's entities; the player is kept out of that sweep and goes next.
    ClearWorld(false);
    if (mWorldEntity != nullptr && hooks.clearDynamicRecords != nullptr)
    {
        hooks.clearDynamicRecords(*mWorldEntity);
    }
    if (hooks.resetWorldDynamicState != nullptr)
    {
        hooks.resetWorldDynamicState(*this);
    }
    // The member and the entity list let go of the player before it is destroyed, so neither is
    // left with a dangling pointer.
    if (VEntity* player = mPlayer)
    {
        mPlayer = nullptr;
        VArray<VEntity*>& entities = GetEntities();
        for (uint32_t i = 0; i < entities.count; ++i)
        {
            if (entities[i] == player)
            {
                entities.RemoveAt(i);
                break;
            }
        }
        DestroyEntity(player);
    }
    DestroyNamedEntity(Id("Session Entity"));
    DestroyNamedEntity(Id("World Loot Entity"));
    if (mWorldEntity != nullptr && hooks.clearWorldLocations != nullptr)
    {
        hooks.clearWorldLocations(*mWorldEntity);
    }

    saves->AddSave(mSaveSlot, save);
    // Loads the bytes already checked instead of reading the file again. The loaded-record hook is
    // in place this time.
    saves->LoadFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // The world entity was not destroyed, so its spawn is finished a second time on the living
    // object.
    if (mWorldEntity != nullptr)
    {
        // Restores the world's saved state and with it the saved location.
        FinishEntitySpawn(mWorldEntity, mWorldEntity->GetDefinitionId(), Handle());
    }
    // The location load spawns only the room's early instances and leaves
    // the rest to a scene; no scene runs here, so they spawn now.
    const HolmakComponentHooks& components = HolmakComponentHooks::Get();
    if (components.spawnRoomEntities != nullptr)
    {
        components.spawnRoomEntities(*this, false);
    }
    return true;
}
