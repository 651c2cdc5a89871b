// HolmakTitleMenu: the game's front door. It shows the title scene of
// "Logo.vdd", a "PressStart" prompt and, once the prompt is accepted, a
// short centred list: "PlayGame", "Debug" (developer mode), "Options" and
// "Exit" (both outside demo mode). Idling 20.1 s on the prompt fades to
// black and plays the next attract recording; every fourth time the game
// intro plays instead, and the rotation outlives the menu. Accept and
// Cancel do nothing while the screen fades or the list slides.
//
// "PlayGame" opens the save-slot screen, or in demo mode starts a new game
// in the scratch slot when the menu has closed. "Debug" leads through the
// developer's selects; "Options" opens the game's options; "Exit" asks,
// then quits once the title is on top again.
#pragma once

#include "foundation/VArray.h"
#include "foundation/VString.h"
#include "menus/VMenu.h"
#include "renderer/VParamProvider.h"
#include "shell/VLocStringRef.h"

#include <cstdint>

class VEntity;
class VMenuClickCatcher;

class HolmakTitleMenu : public VMenu, public VParamProvider
{
public:
    static constexpr float kIdleTimeout = 20.1f;
    static constexpr float kIdleFade = 0.65f;
    static constexpr float kSlideTime = 0.5f;
    static constexpr float kPromptFadeTime = 1.5f;
    static constexpr float kStarted = -10000.0f;
    static constexpr const char* kLogoDocument = "Logo.vdd";

    explicit HolmakTitleMenu(bool showListAtOnce);
    ~HolmakTitleMenu() override;

    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;
    void BuildItemList(bool fromPrompt);
    void RefreshPressStartText(bool force);
    bool IsInputReady() const;

    // "Exit" confirmed: quit at the next uncover, close everything.
    static void OnConfirmExit(void* menu);
    // "Debug": the campaign select (several campaigns) or the character
    // select of the only one; with none, a notice and the title stays.
    static void OpenCampaignSelect(void* menu);

    bool ForcesCameraEffects() const override { return true; }
    bool FadesDimIn() const override { return !jumpFade; }
    bool FadesDimOut() const override { return true; }
    bool SuppressSlide(int32_t slideDirection, int32_t transition) const override
    {
        return slideDirection == 0 && transition == 1 && !jumpSlide;
    }
    void ModifyPauseOpacity(float& opacity, bool flag) const override;
    void ModifySlideY(float& offset) const override;
    void ModifyTitleOffset(float& offset) const override;
    void ModifyFade(float& fade) const override;

    // The title scene's backdrop: "ExtraScaleMat", "ExtraTransMat",
    // "BackdropColor" and "TimeIn".
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;
    // The backdrop's scale: 1.35 behind the prompt, 1.15 behind the list,
    // eased while the list slides.
    float BackdropScale() const;

    // 6t^5 - 15t^4 + 10t^3.
    static float SmootherStep(float t);

    // The attract rotation, shared by every title menu of the program.
    static const VArray<VString>& AttractRecordings();
    static int32_t GetAttractIndex();
    static void ResetAttractRotation();

    float timeIn = 0.0f;
    float idleTime = 0.0f;
    float demoListTime = 0.0f;
    bool exitOnUncover = false;
    bool showingPrompt = true;
    VMenuClickCatcher* pressStartCatcher = nullptr;
    VString pressStartText;
    VLocStringRef pressStartBinding;
    float slideTimer = 0.0f;
    float promptFadeTimer = 0.0f;
    VEntity* logoEntity = nullptr;
    bool playIntroOnClose = false;
    bool startGameOnClose = false;

private:
    void AddPressStart();
    void ShowLogo(bool show);
    void AskConfirmation(const char* key, void (*onYes)(void*));
    void Frame();
    void StartPlay();
    // The demo's new game in the scratch slot, at Closed.
    void StartNewGame();
};
