// The laser floor: a plane below the studio screen's camera ("wvpMat"), its
// cell repeated a hundred times each way and slid by "UVOffset" so the floor
// runs toward the viewer; it thins out with distance (no line shimmers at
// the horizon) and is added to the night, shaded by "MeshModColor".
float4x4 wvpMat < string Scope = "MatInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float4 UVOffset < string Scope = "MatInst"; > = {0, 0, 0, 0};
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
        sampler gridSampler(DiffuseMap) { MinFilter = Linear; MagFilter = Linear; AddressU = Wrap; AddressV = Wrap; }
        vertex """
in vec3 inPosition;
in vec2 inTexCoord0;
out vec2 uv;
void main()
{
    gl_Position = vec4(inPosition, 1.0) * wvpMat;
    uv = inTexCoord0;
}
"""
        fragment """
in vec2 uv;
out vec4 outColor;
void main()
{
    vec2 cell = uv * 100.0 - UVOffset.xy;
    // The camera stands over v = 0.48; 0 there, 1 at the far edge (v = 1).
    float far = clamp((uv.y - 0.48) / 0.52, 0.0, 1.0);
    float keep = (1.0 - far) * (1.0 - far);
    outColor = vec4(texture(gridSampler, cell).rgb * keep * MeshModColor.rgb, 1.0);
}
"""
    }
}
