// PlainFontMaterial: Structia text outside the menus, placed on the screen as it stands.
#pragma once

#include "renderer/VGuiMaterial.h"

class PlainFontMaterial : public VGuiMaterial
{
    VOST_RTTI(PlainFontMaterial, VGuiMaterial)
public:
    // The material with its names set, loaded (effect, technique, textures).
    static PlainFontMaterial* Create();
    PlainFontMaterial();
};
