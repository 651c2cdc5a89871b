// The game's sprites: the current frame of the sprite's sheet on its quad,
// placed by "wvpMat" and cut out by "uvMat", mirrored when it faces left,
// its key inks in its subpalette's colours and the sheet's mask colour
// ("MaskColor") left out. Each sprite gives its own values. "SpriteTech"
// tests and writes depth, "SpriteTechNoDepthTest" draws over everything.
float4x4 wvpMat < string Scope = "RendInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float4x4 uvMat < string Scope = "RendInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float4 SubPalColorR < string Scope = "RendInst"; > = {1, 0, 0, 1};
float4 SubPalColorG < string Scope = "RendInst"; > = {0, 1, 0, 1};
float4 SubPalColorB < string Scope = "RendInst"; > = {0, 0, 1, 1};
float bMirror < string Scope = "RendInst"; > = 0;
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
