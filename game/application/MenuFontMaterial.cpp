// The menus' Structia text, with the font overlay and following the menu's place.
#include "game/application/MenuFontMaterial.h"

MenuFontMaterial* MenuFontMaterial::Create()
{
    MenuFontMaterial* material = new MenuFontMaterial();
    material->Load();
    return material;
}

MenuFontMaterial::MenuFontMaterial()
{
    effectFile = "__VOST_Default_HUD.fxo";
    effectName = HashedString::FromText("__Default_Font Shader");
    techniqueName = HashedString::FromText("HUD");
    texture1File = "Structia_40_1024.dds";
    texture1Name = HashedString::FromText("FONT_Structia_40_1024");
    texture2File = "hol_font_overlay.dds";
    texture2Name = HashedString::FromText("HOL_FONT_MOD_TEX");
}
