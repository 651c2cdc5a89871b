// The picture without the tube: "Fade Frame" flat on the screen, boxed to
// keep its aspect ("UVScalar", "UVOffset") and shrunk by the overscan;
// "NoCRT" blends between sharp pixels and smooth by "PixelSharpness",
// "NoCRTPointSample" shows every pixel square.
texture compFrameMap < string Scope = "MatInst"; >;
float overscan < string Scope = "MatInst"; > = 1;
float2 UVScalar < string Scope = "MatInst"; > = {1, 1};
float2 UVOffset < string Scope = "MatInst"; > = {0, 0};
float2 ScreenSize < string Scope = "MatInst"; > = {256, 240};
float2 RcpScreenSize < string Scope = "MatInst"; > = {0.00390625, 0.0041666669};
float PixelSharpness < string Scope = "MatInst"; > = 0.7;
float nearPlaneDepth < string Scope = "MatInst"; > = 1;
float invNearFarPlaneDepth < string Scope = "MatInst"; > = 0.0002;

technique NoCRT
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = false;
        sampler frameSampler(compFrameMap) { MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
        vertex """
#include "screen_quad.glsl"
"""
        fragment """
in vec2 uv;
out vec4 outColor;
void main()
{
    vec2 at = ((uv * UVScalar + UVOffset) - 0.5) * overscan + 0.5;
    if (at.x < 0.0 || at.x > 1.0 || at.y < 0.0 || at.y > 1.0)
    {
        outColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    vec2 texel = at * ScreenSize - 0.5;
    vec2 base = floor(texel);
    float h = clamp(PixelSharpness, 0.01, 0.99) * 0.5;
    vec2 f = smoothstep(vec2(0.5 - h), vec2(0.5 + h), texel - base);
    outColor = vec4(texture(frameSampler, (base + 0.5 + f) * RcpScreenSize).rgb, 1.0);
}
"""
    }
}

technique NoCRTPointSample
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = false;
        sampler frameSampler(compFrameMap) { MinFilter = Point; MagFilter = Point; AddressU = Clamp; AddressV = Clamp; }
        vertex """
#include "screen_quad.glsl"
"""
        fragment """
in vec2 uv;
out vec4 outColor;
void main()
{
    vec2 at = ((uv * UVScalar + UVOffset) - 0.5) * overscan + 0.5;
    if (at.x < 0.0 || at.x > 1.0 || at.y < 0.0 || at.y > 1.0)
    {
        outColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    outColor = vec4(texture(frameSampler, at).rgb, 1.0);
}
"""
    }
}
