// The sprite effect of the GL tests and benches of sprite components: the
// key inks (pure red, green, blue) become the three subpalette colours; the
// mirror flips the sheet's columns.
#pragma once

namespace spritetest
{
inline const char* const kSpriteEffect = R"(
float4x4 wvpMat < string Scope = "RendInst"; >;
float4x4 uvMat < string Scope = "RendInst"; >;
float4 SubPalColorR < string Scope = "RendInst"; >;
float4 SubPalColorG < string Scope = "RendInst"; >;
float4 SubPalColorB < string Scope = "RendInst"; >;
float bMirror < string Scope = "RendInst"; >;
texture DiffuseMap < string Scope = "RendInst"; >;
technique SpriteTech
{
    pass P
    {
        CullMode = None;
        ZEnable = false;
        sampler S(DiffuseMap) { MinFilter = Point; MagFilter = Point; AddressU = Clamp; AddressV = Clamp; }
        vertex """
in vec3 inPosition;
in vec2 inTexCoord0;
out vec2 uv;
void main()
{
    gl_Position = vec4(inPosition.xy, 0.0, 1.0) * wvpMat;
    uv = (vec4(inTexCoord0, 0.0, 1.0) * uvMat).xy;
    if (bMirror > 0.5) { uv.x = 1.0 - uv.x; }
}
"""
        fragment """
in vec2 uv;
out vec4 outColor;
bool Is(vec3 c, vec3 key) { return all(lessThan(abs(c - key), vec3(0.01))); }
void main()
{
    vec4 c = texture(S, uv);
    if (Is(c.rgb, vec3(1.0, 0.0, 0.0))) { outColor = SubPalColorR; }
    else if (Is(c.rgb, vec3(0.0, 1.0, 0.0))) { outColor = SubPalColorG; }
    else if (Is(c.rgb, vec3(0.0, 0.0, 1.0))) { outColor = SubPalColorB; }
    else { outColor = c; }
}
"""
    }
}
)";
} // namespace spritetest
