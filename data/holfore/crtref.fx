// The CRT reference picture over the whole low-resolution picture,
// scrolled sideways by "Scroll".
texture CRTRefTex < string Scope = "MatInst"; >;
float Scroll < string Scope = "MatInst"; > = 0;

technique CRTRefTech
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = false;
        sampler refSampler(CRTRefTex) { MinFilter = Point; MagFilter = Point; AddressU = Wrap; AddressV = Clamp; }
        vertex """
#include "screen_quad.glsl"
"""
        fragment """
in vec2 uv;
out vec4 outColor;
void main()
{
    outColor = vec4(texture(refSampler, uv + vec2(Scroll, 0.0)).rgb, 1.0);
}
"""
    }
}
