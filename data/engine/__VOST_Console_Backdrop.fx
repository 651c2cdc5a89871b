// The console's and the menus' backdrop: the half-screen quad with its
// vertex colours; "wvpMat" (the quad's offset) stretches its 0-1 height to
// pixels below the top edge.
float4x4 wvpMat < string Scope = "RendInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float invHalfScreenHeight < string Scope = "MatInst"; > = 0.0033333;
float BackdropOpacity < string Scope = "MatInst"; > = 1;

technique Backdrop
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
in vec3 inPosition;
in vec4 inColor;
out vec4 shade;
void main()
{
    vec4 p = vec4(inPosition, 1.0) * wvpMat;
    gl_Position = vec4(p.x, 1.0 + p.y * invHalfScreenHeight, 0.0, 1.0);
    shade = inColor;
}
"""
        fragment """
in vec4 shade;
out vec4 outColor;
void main()
{
    outColor = vec4(shade.rgb, shade.a * clamp(BackdropOpacity, 0.0, 1.0));
}
"""
    }
}
