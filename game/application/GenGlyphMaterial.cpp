// The pixel-sized grey pad buttons on the low-resolution screen.
#include "game/application/GenGlyphMaterial.h"

// Sets up the pad-button glyph material in two steps: the constructor names the effect, technique
// and two textures, then Create calls Load on the new object, so those names must be set first.
GenGlyphMaterial* GenGlyphMaterial::Create()
{
    GenGlyphMaterial* material = new GenGlyphMaterial();
    material->Load();
    return material;
}

GenGlyphMaterial::GenGlyphMaterial()
{
    effectFile = "__VOST_Default_Glyph.fxo";
    effectName = HashedString::FromText("__Default_Glyph Shader");
    techniqueName = HashedString::FromText("HUD");
    texture1File = "gen_pixel.dds";
    texture1Name = HashedString::FromText("GEN_BUTTONS_GLYPHS_PIXEL");
    texture2File = "mod_white.dds";
    texture2Name = HashedString::FromText("__Default_Mod");
}
