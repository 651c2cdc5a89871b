// The base game's remaining slot defaults: fonts, frame and video defaults,
// the engine menus, materials, title and calibration screens, reset hooks,
// sprite and string lookups, volumes and the event service client.
#include "shell/VBaseGame.h"

#include "audio/VAudioMgr.h"
#include "foundation/VColor.h"
#include "foundation/VConfigVar.h"
#include "foundation/VLog.h"
#include "menus/VMenuCreators.h"
#include "renderer/VFinalPass.h"
#include "renderer/VPreHudPassMaterial.h"
#include "renderer/VRenderableInterface.h"
#include "renderer/VRenderer.h"
#include "renderer/VRenderGroup.h"
#include "renderer/VRenderPass_SetTarget.h"
#include "renderer/VTexture.h"
#include "renderer/VTextureMgr.h"
#include "shell/ConfigLookup.h"
#include "shell/VConsole.h"
#include "shell/VMartenClient.h"

#include <memory>

namespace
{
// Supplies the base game's answers to what the engine asks of a game: plain values, null or empty
// results, and hooks that do nothing or only log. The run loop takes its sample counts and
// fallback rates from here, so a number changed here changes how frames are timed or averaged.
// Materials are made anew at each call and handed over as raw pointers, with nothing kept here.
// ApplyHighPerfMode is the larger job, setting the renderer's passes to match a setting, and the
// event client is built at its first use.
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}
} // namespace

// Playback is stopped before the release, so the sounds are no longer playing when they are let
// go.
void VBaseGame::StopAllSounds()
{
    if (VAudioMgr* audio = VAudioMgr::GetInstance())
    {
        audio->StopAll();
        audio->ReleaseAll();
    }
}

// Leaves the window description as it came; the call only shows up in the log.
void VBaseGame::setupWindowClass(platform::WindowDesc&)
{
    VLog::Log("VBaseGame::setupWindowClass");
}

void VBaseGame::OnPreinitStart()
{
}

// Sets both directions, so a call after the setting was switched off restores the normal passes.
// Passes that are not found are skipped, and without a renderer nothing happens.
void VBaseGame::ApplyHighPerfMode()
{
    static const HashedString highPerf = Id("HighPerfMode");
    static const HashedString finalTexture = Id("__VOST_Final_Pass_Texture");
    static const HashedString preHudTexture = Id("__VOST_PreHUD_Pass_Texture");
    VRenderer* renderer = VRenderer::GetExisting();
    if (renderer == nullptr)
    {
        return;
    }
    // In high-performance mode the scene goes straight into the final pass's
    // texture and the pre-HUD pass is skipped.
    const bool fast = ReadConfigBool(HashedString::None(), highPerf, false);
    if (VRenderPass_Subpasses* preHud = renderer->FindPass(GetPreHudPassName()))
    {
        preHud->visible = !fast;
    }
    if (auto* setter = renderer->FindPass<VRenderPass_SetTarget>(GetPreHudTargetSetterName()))
    {
        // The texture follows the mode, and its owner becomes the target. If the manager or the
        // texture is missing, the target is set to null and does not keep the one from the other
        // mode.
        const VTextureMgr* textures = VTextureMgr::GetExisting();
        const VTexture* texture = textures != nullptr ? textures->FindTexture(fast ? finalTexture : preHudTexture)
                                                      : nullptr;
        setter->target = texture != nullptr ? texture->GetOwnerRenderTarget() : nullptr;
    }
    if (auto* actual = renderer->FindPass<VRenderPass_SetTarget>(GetActualTargetSetterName()))
    {
        actual->target = nullptr;
    }
    const VRenderGroup* group = renderer->FindRenderGroup(GetFinalGroupName());
    // The technique is switched only when the group holds exactly one renderable and its material
    // really is a VFinalPass. The type test must stay ahead of the static_cast, which checks
    // nothing itself.
    if (group != nullptr && group->renderables.count == 1 && group->renderables[0] != nullptr)
    {
        VMaterialInterface* material = group->renderables[0]->GetMaterial();
        if (material != nullptr && material->IsA(VFinalPass::StaticTypeId()))
        {
            static_cast<VFinalPass*>(material)->SetFastTechnique(fast);
        }
    }
}

// GetFpsAverage wraps its index at this count and GetAverageFrameRate divides by it, so the ring
// needs at least this many entries and the count must not change while the ring is in use. At 60
// frames a second, 16 samples cover about 0.27 s.
int32_t VBaseGame::GetFrameTimeCount() const
{
    return 16;
}

// The same rule ties this count to the step ring, where SampleStepCount wraps its index.
int32_t VBaseGame::GetStepCountCount() const
{
    return 32;
}

VFont* VBaseGame::GetHudFont() const
{
    return mHudFont;
}

VFont* VBaseGame::GetMenuFont() const
{
    return mMenuFont;
}

VFont* VBaseGame::GetConsoleFont() const
{
    return mConsoleFont;
}

VFont* VBaseGame::GetDialogFont() const
{
    return mHudFont;
}

float VBaseGame::GetDefaultFieldOfView() const
{
    return 75.0f;
}

float VBaseGame::GetDefaultFixedAspectRatio() const
{
    return 0.0f;
}

float VBaseGame::GetDefaultPixelSize() const
{
    return 1.0f;
}

// Zero leaves the fixed engine frame time unset: frames use the measured delta and are paced by
// the display's refresh rate.
float VBaseGame::GetDefaultFixedEngineFPS() const
{
    return 0.0f;
}

// Zero means no fixed step, so outside an active recorder each frame makes one step as long as its
// game delta.
float VBaseGame::GetDefaultFixedGameFPS() const
{
    return 0.0f;
}

// Becomes a longest game delta of 0.1 s; a slower frame slows the game down and does not make it
// jump.
float VBaseGame::GetDefaultMinGameFPS() const
{
    return 10.0f;
}

// Becomes a recorder step of about 0.0167 s, which takes the place of the fixed game step while
// the recorder is active.
float VBaseGame::GetDefaultRecGameFPS() const
{
    return 60.0f;
}

void VBaseGame::GetDefaultBackgroundColor(VColor& out) const
{
    out = VColor(0.0f, 0.0f, 0.0f, 1.0f);
}

bool VBaseGame::GetDefaultHighPerfMode() const
{
    return false;
}

void VBaseGame::OnVideoModeChanged()
{
    UpdateFinalViewport();
}

void VBaseGame::OnVideoConfigChanged()
{
}

int32_t VBaseGame::GetPlinthGameId() const
{
    return 0;
}

int32_t VBaseGame::GetIconResource() const
{
    return 0;
}

bool VBaseGame::WantsMouseCursor() const
{
    return false;
}

// The engine's own menus come from the makers its screens library registers;
// the rest are made here once their classes exist.
VMenu* VBaseGame::CreateTitleMenu()
{
    return VMenuCreators::Create(EngineMenu::Title);
}

VMenu* VBaseGame::CreatePauseMenu()
{
    return VMenuCreators::Create(EngineMenu::Pause);
}

VMenu* VBaseGame::CreateControlsMenu()
{
    return VMenuCreators::Create(EngineMenu::Controls);
}

VMenu* VBaseGame::CreateControlGroupsMenu()
{
    return VMenuCreators::Create(EngineMenu::ControlGroups);
}

VMenu* VBaseGame::CreateJoysticksMenu()
{
    return VMenuCreators::Create(EngineMenu::Joysticks);
}

VMenu* VBaseGame::CreateMouseMenu()
{
    return VMenuCreators::Create(EngineMenu::Mouse);
}

VMenu* VBaseGame::CreateOptionsMenu()
{
    return VMenuCreators::Create(EngineMenu::Options);
}

VMenu* VBaseGame::CreateAboutMenu()
{
    return VMenuCreators::Create(EngineMenu::About);
}

VMenu* VBaseGame::CreateLanguageMenu()
{
    return VMenuCreators::Create(EngineMenu::Language);
}

VMenu* VBaseGame::CreateVideoMenu()
{
    return VMenuCreators::Create(EngineMenu::Video);
}

VMenu* VBaseGame::CreateBrightnessMenu()
{
    return VMenuCreators::Create(EngineMenu::Brightness);
}

VMenu* VBaseGame::CreateAudioMenu()
{
    return VMenuCreators::Create(EngineMenu::Audio);
}

VMenu* VBaseGame::CreateGameOptionsMenu()
{
    return VMenuCreators::Create(EngineMenu::GameOptions);
}

VMenu* VBaseGame::CreateAccessibilityMenu()
{
    return VMenuCreators::Create(EngineMenu::Accessibility);
}

VMenu* VBaseGame::CreateConfirmationMenu(bool threeButtons)
{
    return VMenuCreators::Create(threeButtons ? EngineMenu::ConfirmationThreeButtons : EngineMenu::Confirmation);
}

// Goes through a maker of its own, because this menu needs the group and action it is opened for.
VMenu* VBaseGame::CreateBindingsMenu(HashedString group, HashedString action)
{
    return VMenuCreators::CreateBindings(group, action);
}

VMenu* VBaseGame::CreateTextEntryMenu(bool hasCancel)
{
    return VMenuCreators::Create(hasCancel ? EngineMenu::TextEntryWithCancel : EngineMenu::TextEntry);
}

// A variable that is missing or not of type Int counts as 0. The value is read when the material
// is made, so a later change of the setting does not reach it through here.
VMaterialInterface* VBaseGame::CreatePreHudMaterial()
{
    static const HashedString video = Id("Video");
    static const HashedString fxaa = Id("FXAA");
    const VConfigVar* var = FindConfigVar(video, fxaa);
    return new VPreHudPassMaterial(var != nullptr && var->type == VConfigVarType::Int ? var->value.i : 0);
}

// ApplyHighPerfMode looks for this very type; with a material of another type it leaves the
// technique alone.
VMaterialInterface* VBaseGame::CreateFinalPassMaterial()
{
    return new VFinalPass();
}

VMaterialInterface* VBaseGame::CreateMenuUnderlayMaterial()
{
    return nullptr;
}

bool VBaseGame::ShowsTitleText() const
{
    return false;
}

bool VBaseGame::ShowsTitleImage() const
{
    return true;
}

HashedString VBaseGame::GetTitleScreenGroupName() const
{
    static const HashedString id = Id("__VOST_Default_Title_Screen_Group");
    return id;
}

const char* VBaseGame::GetTitleTextureName() const
{
    return "default_title.dds";
}

float VBaseGame::GetTitleScreenScale() const
{
    return 0.5f;
}

float VBaseGame::GetTitleScreenYOffset() const
{
    return 0.35f;
}

const char* VBaseGame::GetCalibrationTextureName() const
{
    return "default_calibration.dds";
}

float VBaseGame::GetCalibrationScreenScale() const
{
    return 0.4f;
}

float VBaseGame::GetCalibrationScreenYOffset() const
{
    return 0.35f;
}

const char* VBaseGame::GetLibraryConfigText() const
{
    return "VOST Math:  _FINALRELEASE _PLAT_LINUX\r\n"
           "VOST Util:  _FINALRELEASE _PLAT_LINUX\r\n"
           "VOST Renderer:  _FINALRELEASE _PLAT_LINUX\r\n"
           "VOST Audio:  _FINALRELEASE _PLAT_LINUX\r\n"
           "VOST Game:  _FINALRELEASE _PLAT_LINUX\r\n";
}

void VBaseGame::OnPreResetRenderer()
{
    VLog::Log("#### VBaseGame::OnPreResetRenderer");
}

void VBaseGame::OnPostResetRenderer()
{
    VLog::Log("#### VBaseGame::OnPostResetRenderer");
}

void VBaseGame::OnLostDevice()
{
    VLog::Log("#### VBaseGame::OnLostDevice");
}

// The request is dropped, and no client is created for it.
void VBaseGame::SendMartenRequest(const VString&)
{
}

void VBaseGame::SendMartenKeyedRequest(const VString&, const VString&)
{
}

// FixedTick asks this after each step and calls UpdateDebugCamera only on true, so with this
// answer the camera hook stays unused.
bool VBaseGame::IsDebugCameraActive() const
{
    return false;
}

void VBaseGame::UpdateDebugCamera()
{
}

bool VBaseGame::AllowsMenuVisibility() const
{
    return true;
}

VMaterialInterface* VBaseGame::FindSpriteMaterial(HashedString)
{
    return nullptr;
}

VParamProvider* VBaseGame::FindSpriteTemplate(HashedString)
{
    return nullptr;
}

HashedString VBaseGame::GetSpriteGroupName() const
{
    return GetDefaultGroupName();
}

HashedString VBaseGame::GetGameStringFile() const
{
    return HashedString::None();
}

VString VBaseGame::GetGameString(HashedString) const
{
    return VString();
}

void VBaseGame::PlayFeedbackSound(int32_t)
{
}

float VBaseGame::GetDefaultVolume() const
{
    return 0.7f;
}

float VBaseGame::GetDefaultMusicVolume() const
{
    return 0.3f;
}

float VBaseGame::GetDefaultSoundVolume() const
{
    return 0.7f;
}

VString VBaseGame::CopyText(const VString& text) const
{
    return text;
}

// Effects are off exactly when high-performance mode is on. The setting is read at each call, so a
// change counts from the next one. The fallback of false matches the one in ApplyHighPerfMode, and
// the two should stay alike.
bool VBaseGame::AllowsEffects() const
{
    static const HashedString key = Id("HighPerfMode");
    return !ReadConfigBool(HashedString::None(), key, false);
}

void VBaseGame::PlayDialogSound(int32_t)
{
}

VFont* VBaseGame::GetGameFont() const
{
    return mHudFont;
}

// The name is stored first and passed on only to a client that exists. One created later gets the
// stored name in GetMartenClient, so the order of the two calls does not matter.
void VBaseGame::SetDebugName(const VString& name)
{
    mDebugName = name;
    if (mMartenClient != nullptr)
    {
        mMartenClient->SetDebugName(name);
    }
}

// Built afresh at each call, so it follows a changed debug name.
VString VBaseGame::GetClientId() const
{
    return VMartenClient::MakeClientId(mDebugName, mComputerName);
}

// Creates the client at the first call and returns the same one while it is held. mConsole must be
// set by then, as it is dereferenced without a test.
VMartenClient& VBaseGame::GetMartenClient()
{
    if (mMartenClient == nullptr)
    {
        mMartenClient = std::make_unique<VMartenClient>(*mConsole, VString());
        mMartenClient->SetDebugName(mDebugName);
    }
    return *mMartenClient;
}
