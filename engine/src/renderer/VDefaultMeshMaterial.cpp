// The logo intro's mesh material.
#include "renderer/VDefaultMeshMaterial.h"

#include "renderer/VEffectParam.h"

#include <algorithm>

namespace
{
// Loads an effect with a picture and a mask, and answers the shader's requests for both textures
// and for the mask's offset. Textures are bound by resource name, so the names here must match
// those given to LoadTexture in the constructor. maskProgress is read at each request and drives
// the movement.
struct Names
{
    HashedString texture = HashedString::FromText("FTSMeshTexture");
    HashedString mask = HashedString::FromText("FTSMeshMaskTexture");
    HashedString offset = HashedString::FromText("MaskOffset");
    HashedString textureName = HashedString::FromText("__Default_FTS_Mesh Texture");
    HashedString maskName = HashedString::FromText("__Default_FTS_Mesh_Mask Texture");
};

const Names& N()
{
    static const Names names;
    return names;
}
} // namespace

VDefaultMeshMaterial::VDefaultMeshMaterial()
{
    LoadEffect("__Default_FTS_Mesh Shader", "__VOST_FTS_Mesh.fxo", "FTSMeshTech");
    texture = LoadTexture("__Default_FTS_Mesh Texture", "fts_grid.dds");
    maskTexture = LoadTexture("__Default_FTS_Mesh_Mask Texture", "fts_grid_mask.dds");
}

bool VDefaultMeshMaterial::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    const Names& n = N();
    const HashedString id = binding->name;
    if (id == n.texture)
    {
        binding->SetTexture(n.textureName);
    }
    else if (id == n.mask)
    {
        binding->SetTexture(n.maskName);
    }
    else if (id == n.offset)
    {
        // Progress 0 gives 0.75, 0.5 gives 0.05 and 1 gives -0.65, the same on both axes, so the
        // mask moves diagonally. Values outside 0 to 1 hold at the ends.
        const float m = 0.75f - 1.4f * std::clamp(maskProgress, 0.0f, 1.0f);
        binding->SetVector({m, m, 0.0f, 0.0f});
    }
    else
    {
        return VParamProvider::Provide(binding, passName, origin);
    }
    return true;
}
