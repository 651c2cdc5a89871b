// The logo intro's background: the studio picture on a quad placed by
// "wvpMat", brightened in and out by the intro's "ModColor".
float4x4 wvpMat < string Scope = "MatInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
texture FTSTexture < string Scope = "MatInst"; >;
float4 ModColor < string Scope = "RendInst"; > = {1, 1, 1, 1};

technique FTSTech
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        sampler ftsSampler(FTSTexture) { MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
        vertex """
#include "placed_picture.glsl"
"""
        fragment """
in vec2 uv;
out vec4 outColor;
void main()
{
    outColor = texture(ftsSampler, uv) * ModColor;
}
"""
    }
}
