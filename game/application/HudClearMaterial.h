// HudClearMaterial: clears the HUD strip of the low-resolution picture
// ("HUD Clear Shader" of "hudclear.fxo", technique "HUDClear"). It answers
// nothing itself.
#pragma once

#include "renderer/VBuiltInMaterial.h"

class HudClearMaterial : public VBuiltInMaterial
{
    VOST_RTTI(HudClearMaterial, VBuiltInMaterial)
public:
    HudClearMaterial();
};
