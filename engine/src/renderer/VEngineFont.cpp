// The engine's font.
#include "renderer/VEngineFont.h"

VEngineFont::VEngineFont()
{
    Load(kGlyphFile);
}

VEngineFont::~VEngineFont() = default;
