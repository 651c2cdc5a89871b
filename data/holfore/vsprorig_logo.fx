// The publisher's mark over its ground: the picture on a quad placed by
// "wvpMat" (texture coordinates through "uvMat"), its own transparency
// kept, shaded by the screen's fade ("MeshModColor").
float4x4 wvpMat < string Scope = "MatInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float4x4 uvMat < string Scope = "MatInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
texture DiffuseMap < string Scope = "MatInst"; >;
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
        sampler markSampler(DiffuseMap) { MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
        vertex """
in vec3 inPosition;
in vec2 inTexCoord0;
out vec2 uv;
void main()
{
    vec4 p = vec4(inPosition.xy, 0.0, 1.0) * wvpMat;
    gl_Position = vec4(p.xy, 0.0, 1.0);
    uv = (vec4(inTexCoord0, 0.0, 1.0) * uvMat).xy;
}
"""
        fragment """
in vec2 uv;
out vec4 outColor;
void main()
{
    vec4 c = texture(markSampler, uv);
    outColor = vec4(c.rgb * MeshModColor.rgb, c.a);
}
"""
    }
}
