// GameFontMaterial: the game's small pixel text on the low-resolution screen.
#pragma once

#include "game/application/LowResGuiMaterial.h"

class GameFontMaterial : public LowResGuiMaterial
{
    VOST_RTTI(GameFontMaterial, LowResGuiMaterial)
public:
    // The material with its names set, loaded (effect, technique, textures).
    static GameFontMaterial* Create();
    GameFontMaterial();
};
