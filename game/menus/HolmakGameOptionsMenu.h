// HolmakGameOptionsMenu: the game's options: room transitions on or off and
// the speed-run split timer. Either direction flips a switch; Back and
// Cancel close the menu, which opens on Back.
#pragma once

#include "menus/VMenu.h"

class HolmakGameOptionsMenu : public VMenu
{
public:
    HolmakGameOptionsMenu();
    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;
    // TransitionSpeed becomes 1.0 when on and 0.0 when off.
    void ToggleTransitionSpeed();
    void ToggleSpeedrunTimer();

    bool transitionsOn = false;
    bool splitsOn = false;
    VMenuElement* transitionSwitch = nullptr;
    VMenuElement* splitsSwitch = nullptr;

private:
    VString TransitionText() const;
    VString SplitsText() const;
};
