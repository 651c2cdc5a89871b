// The HUD strip of the low-resolution picture cleared to black before the
// HUD is drawn over it.
technique HUDClear
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = false;
        vertex """
#include "screen_quad.glsl"
"""
        fragment """
in vec2 uv;
out vec4 outColor;
void main()
{
    outColor = vec4(0.0, 0.0, 0.0, 1.0);
}
"""
    }
}
