// Structia text outside the menus, placed on the screen as it stands.
#include "game/application/PlainFontMaterial.h"

// Names the effect, technique and two textures of a text material, then loads them. The
// constructor only fills in the names, so Create runs it before Load; a material built with plain
// new still has to be loaded.
PlainFontMaterial* PlainFontMaterial::Create()
{
    PlainFontMaterial* material = new PlainFontMaterial();
    material->Load();
    return material;
}

PlainFontMaterial::PlainFontMaterial()
{
    effectFile = "__VOST_Default_HUD.fxo";
    effectName = HashedString::FromText("__Default_Font Shader");
    techniqueName = HashedString::FromText("HUD");
    texture1File = "Structia_40_1024.dds";
    texture1Name = HashedString::FromText("FONT_Structia_40_1024");
    texture2File = "mod_white.dds";
    texture2Name = HashedString::FromText("__Default_Mod");
}
