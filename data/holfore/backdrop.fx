// The colour behind the picture: one flat colour at depth 1, drawn only
// where nothing nearer was.
float4 BackdropColor < string Scope = "MatInst"; > = {0, 0, 0, 1};

technique BackdropTech
{
    pass P0
    {
        ZEnable = true;
        ZWriteEnable = false;
        ZFunc = LessEqual;
        CullMode = None;
        AlphaBlendEnable = false;
        vertex """
in vec3 inPosition;
void main()
{
    gl_Position = vec4(inPosition.xy, 1.0, 1.0);
}
"""
        fragment """
out vec4 outColor;
void main()
{
    outColor = BackdropColor;
}
"""
    }
}
