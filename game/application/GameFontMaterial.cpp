// The game's small pixel text on the low-resolution screen.
#include "game/application/GameFontMaterial.h"

// Builds the small-text material in two steps: the constructor only fills in names, and Create
// then calls Load. An object constructed directly has its names but still needs Load.
GameFontMaterial* GameFontMaterial::Create()
{
    GameFontMaterial* material = new GameFontMaterial();
    material->Load();
    return material;
}

GameFontMaterial::GameFontMaterial()
{
    effectFile = "__VOST_Default_HUD.fxo";
    effectName = HashedString::FromText("__Default_Font Shader");
    techniqueName = HashedString::FromText("HUD");
    texture1File = "PressStart2P_6_Var.dds";
    texture1Name = HashedString::FromText("Game Font Texture");
    texture2File = "mod_white.dds";
    texture2Name = HashedString::FromText("__Default_Mod");
}
