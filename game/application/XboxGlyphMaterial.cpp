// The pixel-sized green pad buttons on the low-resolution screen.
#include "game/application/XboxGlyphMaterial.h"

// Create builds the material and then calls Load. The constructor only fills in file names and
// hashed names, so these must be set before loading starts, and Create keeps that order.
XboxGlyphMaterial* XboxGlyphMaterial::Create()
{
    XboxGlyphMaterial* material = new XboxGlyphMaterial();
    material->Load();
    return material;
}

XboxGlyphMaterial::XboxGlyphMaterial()
{
    effectFile = "__VOST_Default_Glyph.fxo";
    effectName = HashedString::FromText("__Default_Glyph Shader");
    techniqueName = HashedString::FromText("HUD");
    texture1File = "xbox_pixel.dds";
    texture1Name = HashedString::FromText("XBOX_BUTTONS_GLYPHS_PIXEL");
    texture2File = "mod_white.dds";
    texture2Name = HashedString::FromText("__Default_Mod");
}
