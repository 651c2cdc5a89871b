// VTitleMenu: the engine's title menu for games that keep the default: a
// full-screen title picture, "NewGame", and (outside demo mode) "Options"
// and "Exit". The screen fades in over its first 1.5 seconds. Cancel does
// nothing here; leaving the program goes through a confirmation, and the
// exit step runs once the title menu is on top again.
#pragma once

#include "menus/VMenu.h"

class VMeshRenderable;

class VTitleMenu : public VMenu
{
public:
    static constexpr float kFadeTime = 1.5f;

    VTitleMenu();
    ~VTitleMenu() override;

    void Build();
    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;
    bool ForcesCameraEffects() const override { return true; }
    bool FadesDimIn() const override { return !jumpFade; }
    bool FadesDimOut() const override { return true; }
    bool SuppressSlide(int32_t slideDirection, int32_t transition) const override
    {
        return slideDirection == 0 && transition == 1 && !jumpSlide;
    }
    // The confirmation's "Yes"; userData is the title menu.
    static void OnExitConfirmed(void* userData);
    // The fade-in level for the time left on the fade timer: the
    // smootherstep from 0 to 1 over kFadeTime.
    static float FadeLevel(float timerLeft);

    VMeshRenderable* titlePicture = nullptr;
    bool exitRequested = false;
    float fadeTimer = kFadeTime;

private:
    void ShowPicture(bool show);
    void OnFrame();
};
