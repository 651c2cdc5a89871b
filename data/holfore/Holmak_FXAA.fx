// The game's pass before the interface: the frame smoothed along its edges
// at the chosen level, the bloom of "Upsampled Buffer" added on top
// ("BloomScalar", raised to "BloomPower"), then dimmed by "FadeOut".
#output "Holmak_FXAA_None.fxo" FXAA_LEVEL=0
#output "Holmak_FXAA_Low.fxo" FXAA_LEVEL=1
#output "Holmak_FXAA_Medium.fxo" FXAA_LEVEL=2
#output "Holmak_FXAA_High.fxo" FXAA_LEVEL=3
#output "Holmak_FXAA_Ultra.fxo" FXAA_LEVEL=4
texture PreHUDPassBackbuffer < string Scope = "MatInst"; >;
texture UpsampledBuffer < string Scope = "MatInst"; >;
float4 rcpFrame < string Scope = "MatInst"; > = {0.0015625, 0.0020833, 0, 0};
bool bUseFXAA < string Scope = "MatInst"; > = true;
float FadeOut < string Scope = "MatInst"; > = 1;
float PauseOpacity < string Scope = "MatInst"; > = 0;
float BloomScalar < string Scope = "MatInst"; > = 0;
float BloomPower < string Scope = "MatInst"; > = 1;

technique PreHUDPassTechnique
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = false;
        sampler frameSampler(PreHUDPassBackbuffer) { MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
        sampler bloomSampler(UpsampledBuffer) { MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
        vertex """
#include "screen_quad.glsl"
"""
        fragment """
#defines
#include "luma.glsl"
#include "fxaa.glsl"
in vec2 uv;
out vec4 outColor;
void main()
{
#if FXAA_LEVEL > 0
    vec3 c = bUseFXAA ? Fxaa(uv) : textureLod(frameSampler, uv, 0.0).rgb;
#else
    vec3 c = textureLod(frameSampler, uv, 0.0).rgb;
#endif
    vec3 bloom = pow(max(texture(bloomSampler, uv).rgb, vec3(0.0)), vec3(max(BloomPower, 0.01)));
    c += bloom * max(BloomScalar, 0.0);
    outColor = vec4(clamp(c, 0.0, 1.0) * clamp(FadeOut, 0.0, 1.0), 1.0);
}
"""
    }
}
