// VAudioMenu: the engine's volume sliders (master, music, sounds), each
// written to its variable as it moves. Cancel closes it through the base
// menu.
#pragma once

#include "menus/VMenu.h"

class VAudioMenu : public VMenu
{
public:
    VAudioMenu();
    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;
};
