// The HUD icons on the low-resolution screen.
#include "game/application/HudGlyphMaterial.h"

// Prepares a two-texture GUI material in two steps: the constructor only stores the file names and
// hashed names, and Create then calls Load, which needs them set, and hands the new object to its
// caller.
HudGlyphMaterial* HudGlyphMaterial::Create()
{
    HudGlyphMaterial* material = new HudGlyphMaterial();
    material->Load();
    return material;
}

HudGlyphMaterial::HudGlyphMaterial()
{
    effectFile = "__VOST_Default_Glyph.fxo";
    effectName = HashedString::FromText("__Default_Glyph Shader");
    techniqueName = HashedString::FromText("HUD");
    texture1File = "hud_glyphs.dds";
    texture1Name = HashedString::FromText("HUD_GLYPHS");
    texture2File = "mod_white.dds";
    texture2Name = HashedString::FromText("__Default_Mod");
}
