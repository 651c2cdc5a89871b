// CRTUserPresetsMenu: opened from the tuner's Save; each of its three
// buttons copies the live screen-simulation values into that user preset
// and writes its file, then closes the menu.
#pragma once

#include "menus/VMenu.h"

class CRTUserPresetsMenu : public VMenu
{
public:
    CRTUserPresetsMenu();
    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;
    void ModifyPauseOpacity(float& opacity, bool /*flag*/) const override { opacity = 0.0f; }
};
