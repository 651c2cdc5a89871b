// The world sprites, depth-tested.
#include "game/application/SpritesMaterial.h"

// Hands its effect name, file and technique to the shared sprite base.
SpritesMaterial::SpritesMaterial() : SpriteMaterialBase(kEffectName, kEffectFile, kTechnique)
{
}

SpritesMaterial::~SpritesMaterial() = default;
