// VMouseMenu: the mouse speed slider (Input.MouseScalar, written as it
// moves) and Back.
#pragma once

#include "menus/VMenu.h"

class VMenuConfigSlider;

class VMouseMenu : public VMenu
{
public:
    VMouseMenu();
    ~VMouseMenu() override;
    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;

    VMenuConfigSlider* slider = nullptr;
};
