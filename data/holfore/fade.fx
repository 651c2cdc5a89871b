// The palette fade of the low-resolution picture: each channel of "Clean
// Frame" looked up in the fade palette of the current fade step, a ramp of
// "GradingRes" levels.
texture cleanFrameTexture < string Scope = "MatInst"; >;
texture lutTexture < string Scope = "MatInst"; >;
float GradingRes < string Scope = "MatInst"; > = 32;

technique Fade
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = false;
        sampler frameSampler(cleanFrameTexture) { MinFilter = Point; MagFilter = Point; AddressU = Clamp; AddressV = Clamp; }
        sampler lutSampler(lutTexture) { MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
        vertex """
#include "screen_quad.glsl"
"""
        fragment """
in vec2 uv;
out vec4 outColor;
void main()
{
    vec3 c = texture(frameSampler, uv).rgb;
    float levels = max(GradingRes, 2.0);
    // Texel centres of the ramp: level 0 at the first, the top level at the last.
    vec3 at = (c * (levels - 1.0) + 0.5) / levels;
    outColor = vec4(texture(lutSampler, vec2(at.r, 0.5)).r, texture(lutSampler, vec2(at.g, 0.5)).g,
                    texture(lutSampler, vec2(at.b, 0.5)).b, 1.0);
}
"""
    }
}
