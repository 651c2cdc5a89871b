// The NTSC colour encoding: every colour of the faded picture looked up in
// the 32 x 32 x 32 colour cube of "NTSC_LUT_Texture" (32 slices of 32 x 32
// side by side, blue choosing the slice, red the column, green the row),
// blended with the colour as it was by "Tuning_Strength".
texture cleanFrameTexture < string Scope = "MatInst"; >;
texture lutTexture < string Scope = "MatInst"; >;
float Tuning_Strength < string Scope = "MatInst"; > = 0.8;
float GradingRes < string Scope = "MatInst"; > = 32;

technique NTSC
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = false;
        sampler frameSampler(cleanFrameTexture) { MinFilter = Point; MagFilter = Point; AddressU = Clamp; AddressV = Clamp; }
        sampler lutSampler(lutTexture) { MinFilter = Point; MagFilter = Point; AddressU = Clamp; AddressV = Clamp; }
        vertex """
#include "screen_quad.glsl"
"""
        fragment """
in vec2 uv;
out vec4 outColor;
vec3 Cube(vec3 c, float n)
{
    vec3 cell = floor(clamp(c, 0.0, 1.0) * (n - 1.0) + 0.5);
    vec2 at = vec2((cell.b * n + cell.r + 0.5) / (n * n), (cell.g + 0.5) / n);
    return texture(lutSampler, at).rgb;
}
void main()
{
    vec3 c = texture(frameSampler, uv).rgb;
    float n = max(GradingRes, 2.0);
    outColor = vec4(mix(c, Cube(c, n), clamp(Tuning_Strength, 0.0, 1.0)), 1.0);
}
"""
    }
}
