// The screen wipe over the low-resolution picture: black left of
// "Offset".x and right of "Offset".y (fractions of the width), clear
// between.
float4 Offset < string Scope = "MatInst"; > = {0, 0, 0, 0};

technique WipeTech
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        vertex """
#include "screen_quad.glsl"
"""
        fragment """
in vec2 uv;
out vec4 outColor;
void main()
{
    float covered = (uv.x < Offset.x || uv.x > 1.0 - Offset.y) ? 1.0 : 0.0;
    outColor = vec4(0.0, 0.0, 0.0, covered);
}
"""
    }
}
