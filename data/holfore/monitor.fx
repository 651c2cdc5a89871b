// The monitor around the glass: a grey plastic ("MonitorColor") lit from
// the front, with the picture's glow falling on the inner edge.
float4x4 wvpMat < string Scope = "Renderable"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float4x4 worldMat < string Scope = "Renderable"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float4 MonitorColor < string Scope = "MatInst"; > = {0.06, 0.06, 0.06, 0};
texture compFrameMap < string Scope = "MatInst"; >;
float Tuning_ReflScalar < string Scope = "MatInst"; > = 0.45;
float Tuning_Diff_Brightness < string Scope = "MatInst"; > = 0.5;
float Tuning_Spec_Brightness < string Scope = "MatInst"; > = 0.35;
float Tuning_Spec_Power < string Scope = "MatInst"; > = 50;
float4 Tuning_LightPos < string Scope = "MatInst"; > = {-10, -5, 10, 0};
float3 camPos < string Scope = "MatInst"; > = {-2.35, 0, 0};
float nearPlaneDepth < string Scope = "MatInst"; > = 1;
float invNearFarPlaneDepth < string Scope = "MatInst"; > = 0.0002;

technique MonitorTech
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = false;
        sampler frameSampler(compFrameMap) { MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
        vertex """
in vec3 inPosition;
in vec3 inNormal;
in vec2 inTexCoord0;
out vec2 uv;
out vec3 worldPos;
out vec3 worldNormal;
void main()
{
    gl_Position = vec4(inPosition, 1.0) * wvpMat;
    worldPos = (vec4(inPosition, 1.0) * worldMat).xyz;
    worldNormal = (vec4(inNormal, 0.0) * worldMat).xyz;
    uv = inTexCoord0;
}
"""
        fragment """
in vec2 uv;
in vec3 worldPos;
in vec3 worldNormal;
out vec4 outColor;
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 toLight = normalize(Tuning_LightPos.xyz - worldPos);
    vec3 toEye = normalize(camPos - worldPos);
    float diffuse = 0.35 + max(dot(n, toLight), 0.0) * Tuning_Diff_Brightness;
    float specular = pow(max(dot(reflect(-toLight, n), toEye), 0.0), max(Tuning_Spec_Power, 1.0)) * Tuning_Spec_Brightness;
    // The glow of the nearest part of the picture, fading with distance from the glass.
    vec3 glow = texture(frameSampler, clamp(uv, 0.0, 1.0)).rgb;
    float nearGlass = 1.0 - smoothstep(0.0, 0.12, max(abs(uv.x - clamp(uv.x, 0.0, 1.0)), abs(uv.y - clamp(uv.y, 0.0, 1.0))));
    vec3 c = MonitorColor.rgb * diffuse + vec3(specular * 0.2) + glow * nearGlass * Tuning_ReflScalar * 0.3;
    outColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
"""
    }
}
