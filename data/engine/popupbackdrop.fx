// The popups' backdrop: the popup quad scaled and placed by "wvpMat",
// showing the dialog picture with its own transparency faded by
// "BackdropOpacity" (the popup's fade).
float4x4 wvpMat < string Scope = "MatInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
texture BackdropTexture < string Scope = "MatInst"; >;
float BackdropOpacity < string Scope = "MatInst"; > = 1;

technique BackdropTech
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        sampler backdropSampler(BackdropTexture) { MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
        vertex """
in vec3 inPosition;
in vec2 inTexCoord0;
out vec2 uv;
void main()
{
    vec4 p = vec4(inPosition.xy, 0.0, 1.0) * wvpMat;
    gl_Position = vec4(p.xy, 0.0, 1.0);
    uv = inTexCoord0;
}
"""
        fragment """
in vec2 uv;
out vec4 outColor;
void main()
{
    vec4 c = texture(backdropSampler, uv);
    outColor = vec4(c.rgb, c.a * clamp(BackdropOpacity, 0.0, 1.0));
}
"""
    }
}
