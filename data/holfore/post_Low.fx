// The bloom in two steps: the frame's bright parts averaged into a small
// corner of "Downsampled Buffer" (a 3 x 3 tent "BloomScale" wide), then
// spread back over the whole frame from that corner.
texture PreHUDBuffer < string Scope = "MatInst"; >;
texture DownsampleBuffer < string Scope = "MatInst"; >;
float2 DownsampleBufferSampleRegion < string Scope = "MatInst"; > = {0.0625, 0.0625};
float2 RcpScreenSize < string Scope = "MatInst"; > = {0.0015625, 0.0020833};
float2 DownsampleOffset < string Scope = "MatInst"; > = {0, 0};
float2 BloomScale < string Scope = "MatInst"; > = {0.014, 0.025};
float PauseOpacity < string Scope = "MatInst"; > = 0;

technique PostProcessDownsample
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = false;
        sampler frameSampler(PreHUDBuffer) { MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
        vertex """
#include "screen_quad.glsl"
"""
        fragment """
in vec2 uv;
out vec4 outColor;
void main()
{
    vec3 sum = vec3(0.0);
    for (int y = -1; y <= 1; ++y)
    {
        for (int x = -1; x <= 1; ++x)
        {
            float w = (2.0 - abs(float(x))) * (2.0 - abs(float(y)));
            vec3 c = texture(frameSampler, uv + vec2(x, y) * BloomScale * 0.5).rgb;
            sum += c * c * w;
        }
    }
    outColor = vec4(sum / 16.0 * (1.0 - clamp(PauseOpacity, 0.0, 1.0) * 0.5), 1.0);
}
"""
    }
}

technique PostProcessUpsample
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = false;
        sampler bloomSampler(DownsampleBuffer) { MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
        vertex """
#include "screen_quad.glsl"
"""
        fragment """
in vec2 uv;
out vec4 outColor;
void main()
{
    // The downsample covered the top-left region of its target.
    vec2 at = uv * DownsampleBufferSampleRegion + DownsampleOffset;
    vec2 edge = DownsampleBufferSampleRegion - RcpScreenSize;
    vec3 sum = vec3(0.0);
    for (int y = -1; y <= 1; ++y)
    {
        for (int x = -1; x <= 1; ++x)
        {
            float w = (2.0 - abs(float(x))) * (2.0 - abs(float(y)));
            vec2 p = clamp(at + vec2(x, y) * BloomScale * DownsampleBufferSampleRegion, vec2(0.0), edge);
            sum += texture(bloomSampler, p).rgb * w;
        }
    }
    outColor = vec4(sum / 16.0, 1.0);
}
"""
    }
}
