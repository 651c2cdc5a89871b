// The game's sprites: the sprite's sheet on its quad, placed by "wvpMat",
// with the sheet's mask colour ("MaskColor") left out. "SpriteTech" tests
// and writes depth, "SpriteTechNoDepthTest" draws over everything.
float4x4 wvpMat < string Scope = "Renderable"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
texture DiffuseMap < string Scope = "RendInst"; >;
float4 MaskColor < string Scope = "MatInst"; > = {1, 0, 1, 1};

technique SpriteTech
{
    pass P0
    {
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        CullMode = None;
        AlphaBlendEnable = false;
        sampler diffuseSampler(DiffuseMap) { MinFilter = Point; MagFilter = Point; AddressU = Clamp; AddressV = Clamp; }
        vertex """
#include "sprite_quad.glsl"
"""
        fragment """
#include "sprite_mask.glsl"
"""
    }
}

technique SpriteTechNoDepthTest
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = false;
        sampler diffuseSampler(DiffuseMap) { MinFilter = Point; MagFilter = Point; AddressU = Clamp; AddressV = Clamp; }
        vertex """
#include "sprite_quad.glsl"
"""
        fragment """
#include "sprite_mask.glsl"
"""
    }
}
