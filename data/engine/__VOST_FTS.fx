// The logo intro's background: the studio picture on a quad placed by
// "wvpMat", faded in and out by the intro's grey "ModColor". The grey is the
// picture's opacity, so that the 3-D mark drawn before it shows through
// until the picture has come up.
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
    vec4 c = texture(ftsSampler, uv);
    outColor = vec4(c.rgb, c.a * ModColor.r);
}
"""
    }
}
