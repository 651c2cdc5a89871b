// PsGlyphMaterial: the pixel-sized blue pad buttons on the low-resolution screen.
#pragma once

#include "game/application/LowResGuiMaterial.h"

class PsGlyphMaterial : public LowResGuiMaterial
{
    VOST_RTTI(PsGlyphMaterial, LowResGuiMaterial)
public:
    // The material with its names set, loaded (effect, technique, textures).
    static PsGlyphMaterial* Create();
    PsGlyphMaterial();
};
