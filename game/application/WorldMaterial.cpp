// The tile world's material.
#include "game/application/WorldMaterial.h"

#include "game/application/HolmakGame.h"
#include "renderer/VEffectParam.h"

namespace
{
// The names are hashed once and kept, because Provide compares against them for every parameter it
// is asked about.
struct Names
{
    HashedString mask = HashedString::FromText("MaskColor");
    HashedString diffuse = HashedString::FromText("DiffuseMap");
    HashedString atlas = HashedString::FromText("SubpaletteAtlasMap");
    HashedString rcp = HashedString::FromText("RcpSubPalAtlasDims");
    HashedString tiles = HashedString::FromText("Texture_WorldTiles");
    HashedString atlasTexture = HashedString::FromText("Texture_Subpalette_Atlas");
};

const Names& N()
{
    static const Names names;
    return names;
}
} // namespace

WorldMaterial::WorldMaterial()
{
    LoadEffect(kEffectName, kEffectFile, kTechnique);
}

WorldMaterial::~WorldMaterial() = default;

// Tries the four known names in turn. A match sets the value and returns true; any other name goes
// to the base, whose answer is passed on.
bool WorldMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    const Names& n = N();
    const HashedString id = binding->name;
    if (id == n.mask)
    {
        binding->SetVector({1.0f, 0.0f, 1.0f, 1.0f});
    }
    else if (id == n.diffuse)
    {
        binding->SetTexture(n.tiles);
    }
    else if (id == n.atlas)
    {
        binding->SetTexture(n.atlasTexture);
    }
    else if (id == n.rcp)
    {
        // Read at each call and not kept, because the value changes once the subpalette table is
        // read. Without a game the answer is 0.
        const HolmakGame* game = HolmakGame::GetExisting();
        binding->SetFloat(game != nullptr ? game->GetRcpSubpaletteWidth() : 0.0f);
    }
    else
    {
        return VParamProvider::Provide(binding, passName, origin);
    }
    return true;
}
