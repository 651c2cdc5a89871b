// VBrightnessMenu: the calibration picture over the whole screen with a
// brightness slider bound to Video.Brightness, shown with a sign and two
// decimals and written at every move of the knob.
#pragma once

#include "menus/VMenu.h"

class VMenuConfigSlider;
class VMeshRenderable;

class VBrightnessMenu : public VMenu
{
public:
    VBrightnessMenu();
    ~VBrightnessMenu() override;
    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;

    // The picture's quad (null without a renderer) and the slider.
    VMeshRenderable* calibration = nullptr;
    VMenuConfigSlider* slider = nullptr;

private:
    void ShowCalibration(bool show);
};
