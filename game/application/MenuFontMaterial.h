// MenuFontMaterial: the menus' Structia text, with the font overlay and following the menu's place.
#pragma once

#include "renderer/VGuiMaterial.h"

class MenuFontMaterial : public VMenuGuiMaterial
{
    VOST_RTTI(MenuFontMaterial, VMenuGuiMaterial)
public:
    // The material with its names set, loaded (effect, technique, textures).
    static MenuFontMaterial* Create();
    MenuFontMaterial();
};
