// VControlsMenu: leads to the bindings (control groups), mouse and joystick
// menus.
#pragma once

#include "menus/VMenu.h"

class VControlsMenu : public VMenu
{
public:
    VControlsMenu();
    ~VControlsMenu() override;
    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;
};
