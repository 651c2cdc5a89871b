// GenGlyphMaterial: the pixel-sized grey pad buttons on the low-resolution screen.
#pragma once

#include "game/application/LowResGuiMaterial.h"

class GenGlyphMaterial : public LowResGuiMaterial
{
    VOST_RTTI(GenGlyphMaterial, LowResGuiMaterial)
public:
    // The material with its names set, loaded (effect, technique, textures).
    static GenGlyphMaterial* Create();
    GenGlyphMaterial();
};
