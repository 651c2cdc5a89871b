// The composite signal: the colour bleeds sideways and the picture is
// sharpened along the line ("Tuning_Bleed", "Tuning_Sharp"), the dot-crawl
// pattern of "NTSCHackTex" shifts between two phases ("NTSCLerp") at
// "Tuning_NTSC", and the previous composite frame glows on by
// "Tuning_Persistence" per channel.
texture curFrameMap < string Scope = "MatInst"; >;
texture prevFrameMap < string Scope = "MatInst"; >;
texture NTSCHackTex < string Scope = "MatInst"; >;
float nearPlaneDepth < string Scope = "MatInst"; > = 1;
float invNearFarPlaneDepth < string Scope = "MatInst"; > = 0.001;
float Tuning_Sharp < string Scope = "MatInst"; > = 0.33;
float4 Tuning_Persistence < string Scope = "MatInst"; > = {0.6, 0.57, 0.54, 0};
float Tuning_Bleed < string Scope = "MatInst"; > = 0.5;
float Tuning_NTSC < string Scope = "MatInst"; > = 0.26;
float NTSCLerp < string Scope = "MatInst"; > = 0.5;

technique Composite
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = false;
        sampler curSampler(curFrameMap) { MinFilter = Point; MagFilter = Point; AddressU = Clamp; AddressV = Clamp; }
        sampler prevSampler(prevFrameMap) { MinFilter = Point; MagFilter = Point; AddressU = Clamp; AddressV = Clamp; }
        sampler hackSampler(NTSCHackTex) { MinFilter = Point; MagFilter = Point; AddressU = Wrap; AddressV = Wrap; }
        vertex """
#include "screen_quad.glsl"
"""
        fragment """
in vec2 uv;
out vec4 outColor;
const mat3 kToYiq = mat3(0.299, 0.596, 0.211, 0.587, -0.274, -0.523, 0.114, -0.322, 0.312);
const mat3 kToRgb = mat3(1.0, 1.0, 1.0, 0.956, -0.272, -1.106, 0.621, -0.647, 1.703);
void main()
{
    vec2 size = vec2(textureSize(curSampler, 0));
    vec2 px = vec2(1.0 / size.x, 0.0);
    vec3 c = texture(curSampler, uv).rgb;
    vec3 l = texture(curSampler, uv - px).rgb;
    vec3 r = texture(curSampler, uv + px).rgb;
    vec3 yiq = kToYiq * c;
    // Chroma spreads over its neighbours; luma is sharpened against them.
    vec3 side = kToYiq * ((l + r) * 0.5);
    float bleed = clamp(Tuning_Bleed, 0.0, 2.0) * 0.5;
    yiq.yz = mix(yiq.yz, side.yz, bleed);
    yiq.x += (yiq.x - side.x) * Tuning_Sharp;
    // The dot crawl: two phases of the pattern, one per frame.
    vec2 cell = uv * size / vec2(textureSize(hackSampler, 0));
    float a = texture(hackSampler, cell).r - 0.5;
    float b = texture(hackSampler, cell + vec2(0.5, 0.0)).r - 0.5;
    float crawl = mix(a, b, NTSCLerp) * Tuning_NTSC;
    yiq.yz += vec2(crawl, -crawl) * length(yiq.yz);
    vec3 now = clamp(kToRgb * yiq, 0.0, 1.0);
    vec3 before = texture(prevSampler, uv).rgb * clamp(Tuning_Persistence.rgb, 0.0, 1.0);
    outColor = vec4(max(now, before), 1.0);
}
"""
    }
}
