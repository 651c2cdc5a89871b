// The interface quad: glyphs and text in pixels of the target (x to the
// right, y negated so it grows upward from the top edge), the picture times
// its modulation texture, the vertex colour and the material's colour.
texture elemTex < string Scope = "MatInst"; >;
texture modTex < string Scope = "MatInst"; >;
float4 modColor < string Scope = "MatInst"; > = {1, 1, 1, 1};
float invHalfScreenWidth < string Scope = "MatInst"; > = 0.0025;
float invHalfScreenHeight < string Scope = "MatInst"; > = 0.0033333;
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
in vec2 inTexCoord1;
in vec4 inColor;
out vec2 elemUv;
out vec2 modUv;
out vec4 tint;
void main()
{
    gl_Position = vec4(inPosition.x * invHalfScreenWidth - 1.0 + xOffset,
                       inPosition.y * invHalfScreenHeight + 1.0 + yOffset, 0.0, 1.0);
    elemUv = inTexCoord0;
    modUv = inTexCoord1;
    tint = inColor * modColor;
}
"""
        fragment """
in vec2 elemUv;
in vec2 modUv;
in vec4 tint;
out vec4 outColor;
void main()
{
    outColor = texture(elemSampler, elemUv) * texture(modSampler, modUv) * tint;
}
"""
    }
}
