// WorldMaterial: the tile world ("World Shader" of "world.fxo", technique
// "WorldTech"), one per world entity. It answers the magenta mask colour,
// the tile sheet "Texture_WorldTiles", the subpalette atlas
// "Texture_Subpalette_Atlas" and "RcpSubPalAtlasDims", the game's 1 / atlas
// width (0 until the campaign's subpalette table is read).
#pragma once

#include "renderer/VBuiltInMaterial.h"

class WorldMaterial : public VBuiltInMaterial
{
    VOST_RTTI(WorldMaterial, VBuiltInMaterial)
public:
    static constexpr const char* kEffectName = "World Shader";
    static constexpr const char* kEffectFile = "world.fxo";
    static constexpr const char* kTechnique = "WorldTech";

    WorldMaterial();
    ~WorldMaterial() override;
    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;
};
