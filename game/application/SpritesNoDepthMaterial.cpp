// Sprites drawn over everything, without the depth test.
#include "game/application/SpritesNoDepthMaterial.h"

SpritesNoDepthMaterial::SpritesNoDepthMaterial() : SpriteMaterialBase(kEffectName, kEffectFile, kTechnique)
{
}

SpritesNoDepthMaterial::~SpritesNoDepthMaterial() = default;
