// XboxGlyphMaterial: the pixel-sized green pad buttons on the low-resolution screen.
#pragma once

#include "game/application/LowResGuiMaterial.h"

class XboxGlyphMaterial : public LowResGuiMaterial
{
    VOST_RTTI(XboxGlyphMaterial, LowResGuiMaterial)
public:
    // The material with its names set, loaded (effect, technique, textures).
    static XboxGlyphMaterial* Create();
    XboxGlyphMaterial();
};
