// GameFont: the game's small pixel font ("PressStart2P_6_Var.uv"), drawn
// as any font. The menus' Structia font is a plain VFont loaded from
// kStructiaGlyphFile.
#pragma once

#include "renderer/VFont.h"

class GameFont : public VFont
{
    VOST_RTTI(GameFont, VFont)
public:
    static constexpr const char* kGlyphFile = "PressStart2P_6_Var.uv";
    static constexpr const char* kStructiaGlyphFile = "Structia_40_1024.uv";

    // Loads the glyph file through the stream manager.
    GameFont();
    ~GameFont() override;
};
