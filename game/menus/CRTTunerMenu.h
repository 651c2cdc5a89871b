// CRTTunerMenu: the hub of the CRT tuner, one button per page (Shape, Color,
// Post, Lighting and, in developer mode, Camera) and Save, which opens the
// user presets menu. Outside the full simulation only Shape (and Back) can be
// chosen; Save only while CRT.Sim is on. It never darkens the view behind it.
#pragma once

#include "menus/VMenu.h"

#include <cstdint>

class CRTTunerMenu : public VMenu
{
public:
    CRTTunerMenu();
    void HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer) override;
    void ModifyPauseOpacity(float& opacity, bool /*flag*/) const override { opacity = 0.0f; }

    int32_t GetMode() const { return mode; }

    VMenuElement* shapeButton = nullptr;
    VMenuElement* colorButton = nullptr;
    VMenuElement* lightingButton = nullptr;
    VMenuElement* postButton = nullptr;
    VMenuElement* cameraButton = nullptr; // none outside developer mode
    VMenuElement* saveButton = nullptr;

private:
    int32_t mode = 0;
};
