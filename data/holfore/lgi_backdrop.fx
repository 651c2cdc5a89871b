// The studio screen's night: the mottled ground with the stars added, each
// read through its own slowly closing "uvMat" (the stars come nearer faster),
// over the whole screen and shaded by the mesh fade ("MeshModColor").
float4x4 wvpMat < string Scope = "MatInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float4x4 uvMat1 < string Scope = "MatInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float4x4 uvMat2 < string Scope = "MatInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
texture DiffuseMap1 < string Scope = "MatInst"; >;
texture DiffuseMap2 < string Scope = "MatInst"; >;
float4 MeshModColor < string Scope = "MatInst"; > = {1, 1, 1, 1};

technique Tech
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = false;
        sampler groundSampler(DiffuseMap1) { MinFilter = Linear; MagFilter = Linear; AddressU = Wrap; AddressV = Wrap; }
        sampler starSampler(DiffuseMap2) { MinFilter = Point; MagFilter = Point; AddressU = Wrap; AddressV = Wrap; }
        vertex """
in vec3 inPosition;
in vec2 inTexCoord0;
out vec2 groundUv;
out vec2 starUv;
void main()
{
    vec4 p = vec4(inPosition.xy, 0.0, 1.0) * wvpMat;
    gl_Position = vec4(p.xy, 0.0, 1.0);
    groundUv = (vec4(inTexCoord0, 0.0, 1.0) * uvMat1).xy;
    starUv = (vec4(inTexCoord0, 0.0, 1.0) * uvMat2).xy;
}
"""
        fragment """
in vec2 groundUv;
in vec2 starUv;
out vec4 outColor;
void main()
{
    vec3 c = texture(groundSampler, groundUv).rgb + texture(starSampler, starUv * 2.0).rgb;
    outColor = vec4(c * MeshModColor.rgb, 1.0);
}
"""
    }
}
