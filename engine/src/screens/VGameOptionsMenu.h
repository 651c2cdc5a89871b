// VGameOptionsMenu: an empty frame for a game's own options, with only its
// Back button; Back and Cancel close it.
#pragma once

#include "menus/VMenu.h"

class VGameOptionsMenu : public VMenu
{
public:
    VGameOptionsMenu();
    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;
    void Close();
};
