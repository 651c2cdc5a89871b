// VPauseMenu: the in-game pause: Resume, Options and Title (back to the
// title screen after a confirmation). Demo mode has no Options. Its
// transitions dim the game view in and out, and the idle timer runs while
// it is up.
#pragma once

#include "menus/VMenu.h"

class VPauseMenu : public VMenu
{
public:
    VPauseMenu();
    ~VPauseMenu() override;

    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;
    bool AllowsIdleTimer() const override { return true; }
    bool FadesDimIn() const override { return true; }
    bool FadesDimOut() const override { return true; }
    float EffectsAmount() const override { return 0.0f; }

    // The title confirmation's yes: the running game is torn down, every
    // menu closes and the title menu opens (at once out of demo mode; in
    // demo mode with its transitions, behind a faded screen).
    static void OnConfirmTitle(void* menu);
};
