// The halo behind the studio's sun: the glow picture on a square quad
// ("wvpMat"), then shrunk and raised with the sun by "DeferMat_Glow"; it
// grows in with the zoom ("ExtraOpacity") and is added to what lies below,
// shaded by "MeshModColor".
float4x4 wvpMat < string Scope = "MatInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float4x4 DeferMat_Glow < string Scope = "MatInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float ExtraOpacity < string Scope = "MatInst"; > = 1;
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
        sampler glowSampler(DiffuseMap) { MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
        vertex """
in vec3 inPosition;
in vec2 inTexCoord0;
out vec2 uv;
void main()
{
    vec4 p = vec4(inPosition.xy, 0.0, 1.0) * wvpMat * DeferMat_Glow;
    gl_Position = vec4(p.xy, 0.0, 1.0);
    uv = inTexCoord0;
}
"""
        fragment """
in vec2 uv;
out vec4 outColor;
void main()
{
    outColor = vec4(texture(glowSampler, uv).rgb * ExtraOpacity * MeshModColor.rgb, 1.0);
}
"""
    }
}
