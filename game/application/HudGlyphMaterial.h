// HudGlyphMaterial: the HUD icons on the low-resolution screen.
#pragma once

#include "game/application/LowResGuiMaterial.h"

class HudGlyphMaterial : public LowResGuiMaterial
{
    VOST_RTTI(HudGlyphMaterial, LowResGuiMaterial)
public:
    // The material with its names set, loaded (effect, technique, textures).
    static HudGlyphMaterial* Create();
    HudGlyphMaterial();
};
