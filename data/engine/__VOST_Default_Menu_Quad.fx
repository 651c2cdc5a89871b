// The quad behind a menu element, in units of the 1024 x 768 menu screen
// placed by "wvpMat", tinted by the element's state colour and faded with
// the menus; slid by the menu offsets.
float4x4 wvpMat < string Scope = "RendInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float4 SelectionColor < string Scope = "RendInst"; > = {1, 1, 1, 1};
float4 OpacityColor < string Scope = "MatInst"; > = {1, 1, 1, 1};
texture elemTex < string Scope = "MatInst"; >;
texture modTex < string Scope = "MatInst"; >;
float xOffset < string Scope = "MatInst"; > = 0;
float yOffset < string Scope = "MatInst"; > = 0;

technique HUD
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        BlendOp = Add;
        sampler elemSampler(elemTex) { MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
        sampler modSampler(modTex) { MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
        vertex """
in vec3 inPosition;
in vec2 inTexCoord0;
out vec2 uv;
void main()
{
    vec4 p = vec4(inPosition, 1.0) * wvpMat;
    gl_Position = vec4(p.x / 512.0 - 1.0 + xOffset, 1.0 - p.y / 384.0 + yOffset, 0.0, 1.0);
    uv = inTexCoord0;
}
"""
        fragment """
in vec2 uv;
out vec4 outColor;
void main()
{
    outColor = texture(elemSampler, uv) * texture(modSampler, uv) * SelectionColor * OpacityColor;
}
"""
    }
}
