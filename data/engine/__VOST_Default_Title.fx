// The title picture of the title menu, placed by "wvpMat" and faded in and
// out with the menus through "OpacityColor".
float4x4 wvpMat < string Scope = "MatInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float4 OpacityColor < string Scope = "MatInst"; > = {1, 1, 1, 1};
texture TitleTex < string Scope = "MatInst"; >;

technique TitleTech
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        sampler pictureSampler(TitleTex) { MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
        vertex """
#include "placed_picture.glsl"
"""
        fragment """
in vec2 uv;
out vec4 outColor;
void main()
{
    outColor = texture(pictureSampler, uv) * OpacityColor;
}
"""
    }
}
