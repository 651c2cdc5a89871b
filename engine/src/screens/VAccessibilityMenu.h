// VAccessibilityMenu: the colour-blindness filter (type, correction and
// simulation strength) and the strength of screen shake and flashing, over
// the calibration picture, which shows only while this menu is top. The
// type spinner cycles 0..4 both ways; the spinner and the two filter
// sliders cannot be selected while screen effects are off (HighPerfMode).
// Every change goes to its configuration variable at once.
#pragma once

#include "menus/VMenu.h"

#include <cstdint>

class VMenuConfigSlider;
class VMeshRenderable;

class VAccessibilityMenu : public VMenu
{
public:
    VAccessibilityMenu();
    ~VAccessibilityMenu() override;

    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;
    // Only while the spinner is selected.
    void ChangeType(int32_t delta);
    // "< Mode: <name of the type> >".
    static VString TypeText(int32_t type);

    int32_t colorBlindType = 0;
    VMeshRenderable* preview = nullptr;
    VMenuElement* spinner = nullptr;
    VMenuConfigSlider* correction = nullptr;
    VMenuConfigSlider* simulation = nullptr;
};
