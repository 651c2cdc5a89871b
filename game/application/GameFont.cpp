// The game's pixel font.
#include "game/application/GameFont.h"

GameFont::GameFont()
{
    Load(kGlyphFile);
}

GameFont::~GameFont() = default;
