// The laser horizon: the line's picture on a band across the screen at the
// floor's far edge ("wvpMat"), added to what lies below and shaded by
// "MeshModColor".
float4x4 wvpMat < string Scope = "MatInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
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
        SrcBlend = One;
        DestBlend = One;
        sampler lineSampler(DiffuseMap) { MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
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
    outColor = vec4(texture(lineSampler, uv).rgb * MeshModColor.rgb, 1.0);
}
"""
    }
}
