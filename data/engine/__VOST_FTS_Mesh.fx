// The logo intro's mark: the extruded mesh lit from the camera, its faces
// covered with the grid picture; the mask picture, slid by "MaskOffset" as
// the zoom proceeds, wipes the grid away, and the grey "MeshModColor" is the
// mark's opacity: it fades in and out over whatever lies behind it.
float4x4 wvpMat < string Scope = "RendInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float4x4 worldMat < string Scope = "RendInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float4 camPos < string Scope = "RendInst"; > = {0, 0, -1, 0};
float4 MeshModColor < string Scope = "RendInst"; > = {1, 1, 1, 1};
texture FTSMeshTexture < string Scope = "MatInst"; >;
texture FTSMeshMaskTexture < string Scope = "MatInst"; >;
float4 MaskOffset < string Scope = "MatInst"; > = {0, 0, 0, 0};

technique FTSMeshTech
{
    pass P0
    {
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        CullMode = None;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        sampler gridSampler(FTSMeshTexture) { MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Wrap; AddressV = Wrap; }
        sampler maskSampler(FTSMeshMaskTexture) { MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
        vertex """
in vec3 inPosition;
in vec3 inNormal;
in vec2 inTexCoord0;
in vec3 inTangent;
out vec3 worldPos;
out vec3 worldNormal;
out vec3 worldTangent;
out vec2 uv;
void main()
{
    vec4 w = vec4(inPosition, 1.0) * worldMat;
    worldPos = w.xyz;
    worldNormal = (vec4(inNormal, 0.0) * worldMat).xyz;
    worldTangent = (vec4(inTangent, 0.0) * worldMat).xyz;
    uv = inTexCoord0;
    gl_Position = w * wvpMat;
}
"""
        fragment """
in vec3 worldPos;
in vec3 worldNormal;
in vec3 worldTangent;
in vec2 uv;
out vec4 outColor;
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 toEye = camPos.xyz - worldPos;
    float eyeLength = length(toEye);
    vec3 v = eyeLength > 0.0 ? toEye / eyeLength : vec3(0.0, 0.0, 1.0);
    // Both sides lit alike: the mark is seen from behind during the swing.
    float facing = abs(dot(n, v));
    // A sheen along the faces' tangent direction keeps the flat sides apart.
    float sheen = length(worldTangent) > 0.0 ? pow(1.0 - abs(dot(normalize(worldTangent), v)), 4.0) : 0.0;
    float light = 0.35 + 0.55 * facing + 0.1 * sheen;
    vec4 grid = texture(gridSampler, uv);
    float mask = texture(maskSampler, uv + MaskOffset.xy).r;
    vec3 base = mix(vec3(1.0), grid.rgb, grid.a * mask);
    outColor = vec4(base * light, MeshModColor.r);
}
"""
    }
}
