// The pixel-sized blue pad buttons on the low-resolution screen.
#include "game/application/PsGlyphMaterial.h"

// Names the glyph effect, its technique and two textures, then loads them. The constructor does no
// loading, so Create calls Load once the names are in place; code that constructs the material
// directly must do the same.
PsGlyphMaterial* PsGlyphMaterial::Create()
{
    PsGlyphMaterial* material = new PsGlyphMaterial();
    material->Load();
    return material;
}

PsGlyphMaterial::PsGlyphMaterial()
{
    effectFile = "__VOST_Default_Glyph.fxo";
    effectName = HashedString::FromText("__Default_Glyph Shader");
    techniqueName = HashedString::FromText("HUD");
    texture1File = "ps_pixel.dds";
    texture1Name = HashedString::FromText("PS_BUTTONS_GLYPHS_PIXEL");
    texture2File = "mod_white.dds";
    texture2Name = HashedString::FromText("__Default_Mod");
}
