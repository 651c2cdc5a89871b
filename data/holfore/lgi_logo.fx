// The studio's sun on a square quad ("wvpMat"), shrunk and raised by
// "DeferMat_Logo". Its fill shows through three screen looks repeated over
// it ("uvMat", slid with time): snow first, then bold scanlines, then
// whole, blended by "Weight1".."Weight3"; the outline is always drawn. The
// mesh fade ("MeshModColor") is its opacity.
float4x4 wvpMat < string Scope = "MatInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float4x4 uvMat < string Scope = "MatInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float4x4 DeferMat_Logo < string Scope = "MatInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float Weight1 < string Scope = "MatInst"; > = 1;
float Weight2 < string Scope = "MatInst"; > = 0;
float Weight3 < string Scope = "MatInst"; > = 0;
texture Texture_Fill < string Scope = "MatInst"; >;
texture Texture_Outline < string Scope = "MatInst"; >;
texture Texture_CRT1 < string Scope = "MatInst"; >;
texture Texture_CRT2 < string Scope = "MatInst"; >;
texture Texture_CRT3 < string Scope = "MatInst"; >;
float4 MeshModColor < string Scope = "MatInst"; > = {1, 1, 1, 1};

technique Tech
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        sampler fillSampler(Texture_Fill) { MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
        sampler outlineSampler(Texture_Outline) { MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
        sampler crt1Sampler(Texture_CRT1) { MinFilter = Point; MagFilter = Point; AddressU = Wrap; AddressV = Wrap; }
        sampler crt2Sampler(Texture_CRT2) { MinFilter = Point; MagFilter = Point; AddressU = Wrap; AddressV = Wrap; }
        sampler crt3Sampler(Texture_CRT3) { MinFilter = Point; MagFilter = Point; AddressU = Wrap; AddressV = Wrap; }
        vertex """
in vec3 inPosition;
in vec2 inTexCoord0;
out vec2 uv;
out vec2 screenUv;
void main()
{
    vec4 p = vec4(inPosition.xy, 0.0, 1.0) * wvpMat * DeferMat_Logo;
    gl_Position = vec4(p.xy, 0.0, 1.0);
    uv = inTexCoord0;
    screenUv = (vec4(inTexCoord0, 0.0, 1.0) * uvMat).xy;
}
"""
        fragment """
in vec2 uv;
in vec2 screenUv;
out vec4 outColor;
void main()
{
    // The looks repeat finer than the sun's pixels.
    vec2 t = screenUv * 24.0;
    vec4 look = Weight1 * texture(crt1Sampler, t) + Weight2 * texture(crt2Sampler, t) +
                Weight3 * texture(crt3Sampler, t);
    vec4 fill = texture(fillSampler, uv);
    vec4 line = texture(outlineSampler, uv);
    float fillA = fill.a * look.a;
    vec3 c = mix(fill.rgb * look.rgb, line.rgb, line.a);
    float a = max(fillA, line.a);
    outColor = vec4(c, a * MeshModColor.r);
}
"""
    }
}
