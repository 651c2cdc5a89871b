// The tuner panel's material.
#include "game/application/TunerBackMaterial.h"

// Selects the back picture and sets the panel's fixed place once.
TunerBackMaterial::TunerBackMaterial()
{
    textureName = HashedString::FromText("Tuner Texture (Back)");
    position = VVec3{160.0f, 64.0f, 0.0f};
    size = VVec3{64.0f, 128.0f, 1.0f};
}
