// The CRT tuner's pictures: the unit square placed by "wvpMat" in the
// low-resolution picture, its picture's own transparency kept.
float4x4 wvpMat < string Scope = "MatInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
texture DiffuseMap < string Scope = "MatInst"; >;

technique TunerTech
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        sampler diffuseSampler(DiffuseMap) { MinFilter = Point; MagFilter = Point; AddressU = Clamp; AddressV = Clamp; }
        vertex """
in vec3 inPosition;
in vec2 inTexCoord0;
out vec2 uv;
void main()
{
    vec4 p = vec4(inPosition, 1.0) * wvpMat;
    gl_Position = vec4(p.xy, 0.0, 1.0);
    uv = inTexCoord0;
}
"""
        fragment """
in vec2 uv;
out vec4 outColor;
void main()
{
    outColor = texture(diffuseSampler, uv);
}
"""
    }
}
