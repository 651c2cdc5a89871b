// The pass before the interface: the frame copied to the screen target,
// smoothed along its edges at the chosen level and dimmed by "FadeOut".
#output "__VOST_FXAA_None.fxo" FXAA_LEVEL=0
#output "__VOST_FXAA_Low.fxo" FXAA_LEVEL=1
#output "__VOST_FXAA_Medium.fxo" FXAA_LEVEL=2
#output "__VOST_FXAA_High.fxo" FXAA_LEVEL=3
#output "__VOST_FXAA_Ultra.fxo" FXAA_LEVEL=4
texture PreHUDPassBackbuffer < string Scope = "MatInst"; >;
float4 rcpFrame < string Scope = "MatInst"; > = {0.0015625, 0.0020833, 0, 0};
bool bUseFXAA < string Scope = "MatInst"; > = true;
float FadeOut < string Scope = "MatInst"; > = 1;

technique PreHUDPassTechnique
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = false;
        sampler frameSampler(PreHUDPassBackbuffer) { MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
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
    outColor = vec4(c * clamp(FadeOut, 0.0, 1.0), 1.0);
}
"""
    }
}
