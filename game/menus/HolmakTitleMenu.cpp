// The game's title menu.
#include "game/menus/HolmakTitleMenu.h"

#include "entities/EntitySpawning.h"
#include "entities/VCameraComponent.h"
#include "entities/VEntity.h"
#include "entities/VRenderableComponent.h"
#include "foundation/VColor.h"
#include "foundation/VMatrix.h"
#include "game/application/HolmakGame.h"
#include "game/flow/AttractModeSequence.h"
#include "game/flow/HolmakIntroSequence.h"
#include "game/menus/FrontEndSupport.h"
#include "menus/VMenuClickCatcher.h"
#include "menus/VMenuElement.h"
#include "menus/VMenuMgr.h"
#include "physics/VSpatialComponent.h"
#include "renderer/EffectMatrix.h"
#include "renderer/VEffectParam.h"
#include "renderer/VFont.h"
#include "shell/VSequenceMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using frontend::Id;

namespace
{
// Runs the title screen as two faces, the prompt and the item list, which Accept and Cancel swap
// by deleting the elements and building the other set. Frame advances the timers, and the Modify
// methods, BackdropScale and Provide derive the picture from them. The sign of slideTimer gives
// the direction: positive towards the list, negative back to the prompt. Leaving for the intro or
// a new game takes two steps: a flag is set, then the menus are closed, and the Closed command
// acts on the flag.
constexpr const char* kSection = "HolmakTitleMenu";

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

bool Tiny(float v, float limit)
{
    return std::fabs(v) < limit;
}

VArray<VString>& Recordings()
{
    // A function-local static outlives each menu, which is what lets the rotation carry on when a
    // new title menu is made.
    static VArray<VString> list;
    return list;
}

int32_t& AttractIndex()
{
    static int32_t index = 0;
    return index;
}

void FillRecordings()
{
    VArray<VString>& list = Recordings();
    // Only an empty list is filled, so opening another title menu neither adds the names twice nor
    // sets the index back.
    if (list.count == 0)
    {
        list.Add(VString("SHIP_attr_fennel1"));
        list.Add(VString("SHIP_attr_vs1"));
        list.Add(VString("SHIP_attr_basil1"));
        AttractIndex() = 0;
    }
}

void AddSequence(VSequence* sequence, HashedString key)
{
    if (VSequenceMgr* sequences = VSequenceMgr::GetInstance())
    {
        sequences->Add(sequence, key, -1);
    }
    else
    {
        // With no manager to take the sequence, it is deleted here so that it does not leak.
        delete sequence;
    }
}

void CloseAll(int32_t direction)
{
    if (VMenuMgr* menus = VMenuMgr::GetInstance())
    {
        menus->CloseAll(direction);
    }
}
} // namespace

const VArray<VString>& HolmakTitleMenu::AttractRecordings()
{
    FillRecordings();
    return Recordings();
}

int32_t HolmakTitleMenu::GetAttractIndex()
{
    return AttractIndex();
}

void HolmakTitleMenu::ResetAttractRotation()
{
    AttractIndex() = 0;
}

float HolmakTitleMenu::SmootherStep(float t)
{
    // The curve has zero slope at 0 and 1, so motion starts and stops softly; t = 0.5 gives 0.125
    // * 4 = 0.5. The input is not clamped, so callers must keep it within 0 to 1.
    return t * t * t * (t * (6.0f * t - 15.0f) + 10.0f);
}

HolmakTitleMenu::HolmakTitleMenu(bool showListAtOnce)
    : pressStartBinding(Id("VisOnly"), Id("PressStart"))
{
    FillRecordings();
    logoEntity = SpawnEntity<VEntity>(Id(kLogoDocument));
    if (logoEntity != nullptr)
    {
        if (VSpatialComponent* spatial = logoEntity->GetComponent<VSpatialComponent>())
        {
            spatial->Current.position = VVec3(128.0f, 88.0f, 0.0f);
            spatial->ResetHistory();
        }
        // The logo stands in the 256 x 240 scene, seen by the game's world
        // camera; the main camera only looks at the screen and monitor.
        VCameraComponent* camera = logoEntity->GetComponent<VCameraComponent>();
        if (HolmakGame* game = frontend::Game(); camera != nullptr && game != nullptr && game->GetGameCamera())
        {
            camera->Camera = game->GetGameCamera();
        }
        // The logo shows (and the theme plays) when the menu opens.
        ShowLogo(false);
        if (HolmakGame* game = frontend::Game())
        {
            game->StopTitleTheme();
        }
    }
    cancelLocked = true;
    showingPrompt = !showListAtOnce;
    if (showListAtOnce)
    {
        BuildItemList(false);
    }
    else
    {
        AddPressStart();
        // The catcher must exist by now, since the refresh returns before writing the text when
        // there is none.
        RefreshPressStartText(false);
        promptFadeTimer = kPromptFadeTime;
    }
}

HolmakTitleMenu::~HolmakTitleMenu()
{
    // Only what the menu made: the stinger's reference is the logo intro's.
    if (logoEntity != nullptr)
    {
        DestroyEntity(logoEntity);
        logoEntity = nullptr;
    }
}

void HolmakTitleMenu::AddPressStart()
{
    pressStartCatcher = new VMenuClickCatcher();
    pressStartCatcher->id = Id("PressStart");
    AddElement(pressStartCatcher);
}

void HolmakTitleMenu::ShowLogo(bool show)
{
    VRenderableComponent* renderable =
        logoEntity != nullptr ? logoEntity->GetComponent<VRenderableComponent>() : nullptr;
    if (renderable != nullptr)
    {
        renderable->SetVisible(show);
    }
}

void HolmakTitleMenu::RefreshPressStartText(bool force)
{
    bool changed = false;
    pressStartBinding.actionSet = Id("VisOnly");
    pressStartBinding.action = Id("PressStart");
    HolmakGame* game = frontend::Game();
    const VString binding = game != nullptr ? game->GetBindingText(pressStartBinding, changed) : VString();
    // The text is rebuilt only on a reported change or on demand. While the list is up there is no
    // catcher, so a change reported then is dropped.
    if (pressStartCatcher == nullptr || (!changed && !force))
    {
        return;
    }
    pressStartText = frontend::MenuText(kSection, "PressStart").Replace(VString("%s"), binding);
}

void HolmakTitleMenu::BuildItemList(bool fromPrompt)
{
    promptFadeTimer = 0.0f;
    idleTime = 0.0f;
    demoListTime = 0.0f;
    // On the way from the prompt the caller has already deleted the elements, the catcher among
    // them. Clearing the pointer also tells the drawing, offset and fade code that the prompt is
    // gone.
    pressStartCatcher = nullptr;
    showingPrompt = false;
    exitOnUncover = false;
    slideTimer = fromPrompt ? kSlideTime : 0.0f;
    const bool dev = frontend::DevMode();
    const bool demo = frontend::DemoMode();
    // The count keeps "Options" and "Exit" in demo mode, so "PlayGame" keeps its place.
    const float n = dev ? 4.0f : 3.0f;
    // Rows are 44.8 apart and k is the row number relative to y = 640. With n = 3 the first k is
    // -2.5, giving y = 528, then 572.8 and 617.6; with n = 4 it is -3, giving 505.6.
    float k = -0.5f * n - 1.0f;
    for (const char* item : {"PlayGame", "Debug", "Options", "Exit"})
    {
        // Items are told apart by their first letter alone, so a new item starting with D, O or E
        // would take on that letter's hiding rule.
        const bool isDebug = item[0] == 'D';
        const bool isDemoHidden = item[0] == 'O' || item[0] == 'E';
        if ((isDebug && !dev) || (isDemoHidden && demo))
        {
            // Skipping leaves k as it is, so a hidden item makes no gap between the rows.
            continue;
        }
        auto* element = new VMenuElement();
        element->id = Id(item);
        element->anchorX = 512.0f;
        element->anchorY = 640.0f + 44.8f * k;
        element->anchorMode = 0;
        element->font = frontend::PromptFont();
        element->scale = 0.8f * frontend::PromptScale();
        element->SetText(frontend::MenuText(kSection, item));
        AddElement(element);
        k += 1.0f;
    }
    BuildUnderlay(elements, 80.0f, 64.0f);
    // A list built by the constructor stays hidden until the Opened command shows it.
    SetVisible(fromPrompt);
    if (fromPrompt)
    {
        // The list comes up on its first item, ready for the keys.
        selected = elements.count > 0 ? 0 : -1;
        NotifySelected();
    }
}

bool HolmakTitleMenu::IsInputReady() const
{
    // Both timers count as finished within 0.0001 of zero, whatever their sign. The idle test
    // shuts input out from the moment the idle fade starts.
    return std::fabs(slideTimer) < 0.0001f && std::fabs(promptFadeTimer) < 0.0001f && idleTime < kIdleTimeout;
}

void HolmakTitleMenu::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    HolmakGame* game = frontend::Game();
    switch (command.code)
    {
    case MenuCommand::Opened:
        if (game != nullptr)
        {
            game->EnterTitleState(this);
        }
        // Back at the title: a map chosen for an earlier run is forgotten.
        frontend::ClearChosenMap();
        ShowLogo(true);
        if (game != nullptr)
        {
            game->PlayTitleTheme();
        }
        SetVisible(true);
        break;
    case MenuCommand::Closed:
    case MenuCommand::Covered:
        ShowLogo(false);
        if (game != nullptr)
        {
            game->StopTitleTheme();
        }
        SetVisible(false);
        // Covered shares the hiding above but must not start anything, because the menu is still
        // in the stack and may be uncovered again.
        if (command.code == MenuCommand::Closed)
        {
            if (playIntroOnClose)
            {
                AddSequence(new HolmakIntroSequence(false), HashedString::None());
            }
            if (startGameOnClose)
            {
                StartNewGame();
            }
        }
        break;
    case MenuCommand::Uncovered:
        // The selects above were left without starting a run.
        frontend::ClearChosenMap();
        ShowLogo(true);
        if (game != nullptr)
        {
            game->PlayTitleTheme();
        }
        if (exitOnUncover)
        {
            // The request is cleared before it is acted on, so a later uncover does not repeat it.
            exitOnUncover = false;
            if (game != nullptr)
            {
                game->Exiting();
            }
        }
        SetVisible(true);
        break;
    case MenuCommand::Cancel:
        if (!IsInputReady())
        {
            // This leaves the switch without returning, so the base class still receives the
            // ignored command.
            break;
        }
        idleTime = 0.0f;
        demoListTime = 0.0f;
        DeleteElements();
        DeleteUnderlays();
        if (showingPrompt)
        {
            BuildItemList(true);
        }
        else
        {
            showingPrompt = true;
            exitOnUncover = false;
            // The negative value runs the slide backwards. The prompt fade is left at zero, so
            // coming back from the list does not fade the screen in again.
            slideTimer = -kSlideTime;
            promptFadeTimer = 0.0f;
            AddPressStart();
            // The refresh is forced because a binding change reported while the list was up never
            // reached the text.
            RefreshPressStartText(true);
            selected = 0;
            NotifySelected();
        }
        break;
    case MenuCommand::Accept:
    {
        if (!IsInputReady())
        {
            ++silentAccepts;
            break;
        }
        const VMenuElement* current = GetSelected();
        // The id is copied out before any branch runs: the PressStart branch deletes the elements,
        // after which current must not be used.
        const HashedString id = current != nullptr ? current->GetId() : HashedString::None();
        if (id == Id("PressStart"))
        {
            idleTime = 0.0f;
            demoListTime = 0.0f;
            DeleteElements();
            DeleteUnderlays();
            BuildItemList(true);
        }
        else if (id == Id("PlayGame"))
        {
            StartPlay();
        }
        else if (id == Id("Debug"))
        {
            // The question is asked only when a player entity exists outside demo mode; otherwise
            // the select opens directly.
            if (!frontend::DemoMode() && game != nullptr && game->GetPlayerEntity() != nullptr)
            {
                AskConfirmation("ConfirmNewGame", &HolmakTitleMenu::OpenCampaignSelect);
            }
            else
            {
                OpenCampaignSelect(this);
            }
        }
        else if (id == Id("Options"))
        {
            frontend::Open(game != nullptr ? game->CreateOptionsMenu() : nullptr);
        }
        else if (id == Id("Exit"))
        {
            AskConfirmation("ConfirmExit", &HolmakTitleMenu::OnConfirmExit);
        }
        break;
    }
    case MenuCommand::Frame:
        Frame();
        break;
    default:
        break;
    }
    VMenu::HandleCommand(command, pointer);
}

void HolmakTitleMenu::Frame()
{
    // Once a departure is decided the timers stand still, so this method cannot pull the fade back
    // while the menus close.
    if (playIntroOnClose || startGameOnClose)
    {
        return;
    }
    HolmakGame* game = frontend::Game();
    const float dt = game != nullptr ? game->GetTiming().frameDelta : 0.0f;
    if (!showingPrompt && frontend::DemoMode())
    {
        demoListTime += dt;
        if (demoListTime >= kIdleTimeout)
        {
            // The timer is thrown far below zero before the command, so the next frame does not
            // send another Cancel even if this one was ignored.
            demoListTime = kStarted;
            HandleCommand(VMenuCommand(MenuCommand::Cancel), nullptr);
        }
    }
    if (showingPrompt)
    {
        idleTime += dt;
        if (idleTime < kIdleTimeout)
        {
            frontend::SetFade(0.0f);
        }
        else
        {
            // t is the time past the timeout: an idleTime of 20.4 gives 0.3, and 0.3 / 0.65 is a
            // fade of about 0.46.
            const float t = idleTime - kIdleTimeout;
            if (t <= kIdleFade)
            {
                frontend::SetFade(Clamp01(t / kIdleFade));
            }
            else
            {
                frontend::SetFade(1.0f);
                // Some 10000 seconds below zero, the idle clock cannot reach the timeout again
                // soon, so one idle spell starts one sequence.
                idleTime = kStarted;
                const VArray<VString>& list = AttractRecordings();
                int32_t& index = AttractIndex();
                // With three recordings, indices 0 to 2 each play one and 3 falls through to the
                // intro, which sets the index back to 0.
                if (index < static_cast<int32_t>(list.count))
                {
                    AddSequence(new AttractModeSequence(list[static_cast<uint32_t>(index)]), HashedString::None());
                    ++index;
                }
                else
                {
                    // The flag must be up before the menus close, because the Closed command reads
                    // it to start the intro.
                    playIntroOnClose = true;
                    index = 0;
                    CloseAll(VMenuMgr::kBackward);
                }
            }
        }
    }
    // The flag may have been raised earlier in this same call. Going on would reset the fade to 0,
    // since idleTime is now below the timeout again.
    if (playIntroOnClose)
    {
        return;
    }
    if (slideTimer > 0.0f)
    {
        // Either sign moves towards zero and is clamped there, so a long frame cannot overshoot
        // into the opposite slide: 0.01 less 0.016 becomes 0.
        slideTimer = std::max(0.0f, slideTimer - dt);
    }
    else if (slideTimer < 0.0f)
    {
        slideTimer = std::min(0.0f, slideTimer + dt);
    }
    if (Tiny(slideTimer, 0.00001f))
    {
        slideTimer = 0.0f;
    }
    // The prompt fade and the idle fade set the same value, so this one keeps off while the idle
    // fade runs.
    if (idleTime < kIdleTimeout)
    {
        if (Tiny(promptFadeTimer, 0.00001f))
        {
            promptFadeTimer = 0.0f;
            frontend::SetFade(0.0f);
        }
        else
        {
            // A positive timer clears the screen, from 1.0 at 1.5 s left through 0.5 at 0.75 s to
            // 0. A negative one gives the reverse, rising from 0 towards 1.
            promptFadeTimer = promptFadeTimer > 0.0f ? std::max(0.0f, promptFadeTimer - dt)
                                                     : std::min(0.0f, promptFadeTimer + dt);
            frontend::SetFade(promptFadeTimer > 0.0f ? SmootherStep(promptFadeTimer / kPromptFadeTime)
                                                     : 1.0f - SmootherStep(-promptFadeTimer / kPromptFadeTime));
        }
        if (game != nullptr)
        {
            game->SetScreenFade(1.0f);
        }
    }
    timeIn += dt;
    RefreshPressStartText(false);
    VFont* font = frontend::PixelFont();
    if (pressStartCatcher != nullptr && IsInputReady() && font != nullptr && pressStartText.GetLength() > 0)
    {
        constexpr uint32_t kPromptColour = 0xFFF8F8F8u;
        float width = 0.0f;
        float height = 0.0f;
        font->MeasureText(pressStartText.GetText(), pressStartText.GetLength(), INT32_MAX, width, height);
        // The text is centred on x = 128 by half its measured width, so a width of 80 starts at
        // 88. It is queued again each frame while the prompt accepts input.
        font->QueueTextShadowed(pressStartText.GetText(), pressStartText.GetLength(), 128.0f - width / 2.0f,
                                168.0f, 1.0f, 1.0f, kPromptColour, kPromptColour, false, 0.0f, 0.0f, 0.0f, 1.0f,
                                1.0f, 1.0f);
    }
}

void HolmakTitleMenu::ModifyPauseOpacity(float& opacity, bool) const
{
    if (Tiny(slideTimer, 0.00001f))
    {
        // At rest the prompt forces the opacity to 0, while the list leaves the incoming value
        // alone.
        if (showingPrompt)
        {
            opacity = 0.0f;
        }
        return;
    }
    // The factor 2 is 1 / kSlideTime, and the two must change together. Towards the list, 0.5,
    // 0.25 and 0 give 0, 0.5 and 1; on the way back, -0.5 and -0.25 give 1 and 0.5.
    opacity = slideTimer > 0.0f ? 1.0f - 2.0f * slideTimer : -2.0f * slideTimer;
}

void HolmakTitleMenu::ModifySlideY(float& offset) const
{
    if (Tiny(slideTimer, 0.00001f))
    {
        return;
    }
    // The sign is dropped, so both directions start at offset 1 and ease to 0.
    offset = SmootherStep(2.0f * std::fabs(slideTimer));
}

void HolmakTitleMenu::ModifyTitleOffset(float& offset) const
{
    if (pressStartCatcher == nullptr)
    {
        offset = 0.0f;
        return;
    }
    const float c = Clamp01(timeIn / kPromptFadeTime);
    // The offset closes quadratically: -0.2 at the start, -0.05 after 0.75 s and 0 from 1.5 s on.
    offset = -0.2f * (1.0f - c) * (1.0f - c);
}

void HolmakTitleMenu::ModifyFade(float& fade) const
{
    if (pressStartCatcher != nullptr)
    {
        fade = Clamp01(timeIn / kPromptFadeTime);
    }
    if (startGameOnClose)
    {
        // The range 0.2 to 1 is stretched over 0 to 1, so 0.6 becomes 0.5 and anything up to 0.2
        // becomes 0.
        fade = Clamp01((fade - 0.2f) * 1.25f);
    }
}

float HolmakTitleMenu::BackdropScale() const
{
    float e = showingPrompt ? 1.0f : 0.0f;
    if (!Tiny(slideTimer, 0.00001f))
    {
        // Each slide starts at the other face's resting value and ends at its own, so the scale
        // does not jump. Towards the list, 0.25 s left gives e = 0.5 and a scale of 1.25.
        e = slideTimer > 0.0f ? SmootherStep(2.0f * slideTimer) : 1.0f - SmootherStep(-2.0f * slideTimer);
    }
    return 1.15f + 0.2f * e;
}

bool HolmakTitleMenu::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    // The names are hashed once, on the first call, and later calls only compare hashes.
    static const HashedString scaleMat = Id("ExtraScaleMat");
    static const HashedString transMat = Id("ExtraTransMat");
    static const HashedString backdropColour = Id("BackdropColor");
    static const HashedString timeInName = Id("TimeIn");
    const HashedString name = binding->name;
    if (name == scaleMat)
    {
        VMatrix m;
        SetEffectMatrix(binding, VMatrix::UniformScaling(m, BackdropScale()));
        return true;
    }
    if (name == transMat)
    {
        VMatrix m;
        SetEffectMatrix(binding, VMatrix::Translation(m, VVec3(0.0f, 0.0f, 0.0f)));
        return true;
    }
    if (name == backdropColour)
    {
        platform::Vector4 white;
        white.x = white.y = white.z = white.w = 1.0f;
        binding->SetVector(white);
        return true;
    }
    if (name == timeInName)
    {
        binding->SetFloat(timeIn);
        return true;
    }
    // Parameters not answered above are left to the base provider, whose result is passed on.
    return VParamProvider::Provide(binding, passName, origin);
}
