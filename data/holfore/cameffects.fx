// The camera effects over the whole frame: seven taps spread from the
// centre and tinted from red to blue (chromatic aberration), moving film
// grain, and the darkening behind the menus.
texture PreHUDBuffer < string Scope = "MatInst"; >;
texture FilmGrainTexture < string Scope = "MatInst"; >;
texture DownsampleBuffer < string Scope = "MatInst"; >;
float2 FilmGrainScalar < string Scope = "MatInst"; > = {1, 1};
float2 FilmGrainOffset < string Scope = "MatInst"; > = {0, 0};
float FilmGrainIntensity < string Scope = "MatInst"; > = 0;
float2 QuelmCoordScalar1 < string Scope = "MatInst"; > = {1, 1};
float2 QuelmCoordScalar2 < string Scope = "MatInst"; > = {1, 1};
float2 QuelmCoordScalar3 < string Scope = "MatInst"; > = {1, 1};
float2 QuelmCoordScalar4 < string Scope = "MatInst"; > = {1, 1};
float2 QuelmCoordScalar5 < string Scope = "MatInst"; > = {1, 1};
float2 QuelmCoordScalar6 < string Scope = "MatInst"; > = {1, 1};
float2 QuelmCoordScalar7 < string Scope = "MatInst"; > = {1, 1};
float4 QuelmColorScalar1 < string Scope = "MatInst"; > = {1, 1, 1, 1};
float4 QuelmColorScalar2 < string Scope = "MatInst"; > = {1, 1, 1, 1};
float4 QuelmColorScalar3 < string Scope = "MatInst"; > = {1, 1, 1, 1};
float4 QuelmColorScalar4 < string Scope = "MatInst"; > = {1, 1, 1, 1};
float4 QuelmColorScalar5 < string Scope = "MatInst"; > = {1, 1, 1, 1};
float4 QuelmColorScalar6 < string Scope = "MatInst"; > = {1, 1, 1, 1};
float4 QuelmColorScalar7 < string Scope = "MatInst"; > = {1, 1, 1, 1};
float4 RcpQuelmColorSum < string Scope = "MatInst"; > = {0.142857, 0.142857, 0.142857, 0.142857};
float2 DownsampleBufferSampleRegion < string Scope = "MatInst"; > = {1, 1};
float2 RcpScreenSize < string Scope = "MatInst"; > = {0.0015625, 0.0020833};
float2 DownsampleOffset < string Scope = "MatInst"; > = {0, 0};
float2 BloomScale < string Scope = "MatInst"; > = {0.014, 0.025};
float PauseOpacity < string Scope = "MatInst"; > = 0;

technique CameraEffects
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = false;
        sampler frameSampler(PreHUDBuffer) { MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
        sampler grainSampler(FilmGrainTexture) { MinFilter = Point; MagFilter = Point; AddressU = Wrap; AddressV = Wrap; }
        vertex """
#include "screen_quad.glsl"
"""
        fragment """
in vec2 uv;
out vec4 outColor;
vec4 Tap(vec2 scalar, vec4 tint)
{
    return texture(frameSampler, (uv - 0.5) * scalar + 0.5) * tint;
}
void main()
{
    vec4 sum = Tap(QuelmCoordScalar1, QuelmColorScalar1) + Tap(QuelmCoordScalar2, QuelmColorScalar2) +
               Tap(QuelmCoordScalar3, QuelmColorScalar3) + Tap(QuelmCoordScalar4, QuelmColorScalar4) +
               Tap(QuelmCoordScalar5, QuelmColorScalar5) + Tap(QuelmCoordScalar6, QuelmColorScalar6) +
               Tap(QuelmCoordScalar7, QuelmColorScalar7);
    vec3 c = (sum * RcpQuelmColorSum).rgb;
    float grain = texture(grainSampler, uv * FilmGrainScalar + FilmGrainOffset).r - 0.5;
    c += vec3(grain * FilmGrainIntensity);
    c *= 1.0 - 0.5 * clamp(PauseOpacity, 0.0, 1.0);
    outColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
"""
    }
}
