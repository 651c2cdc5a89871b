// The curved glass of the simulated television: the composite frame shown
// through the tube (include/crt_screen.glsl), lit by a light in front of
// the glass with diffuse, specular and edge (Fresnel) terms.
float4x4 wvpMat < string Scope = "Renderable"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float4x4 worldMat < string Scope = "Renderable"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
texture compFrameMap < string Scope = "MatInst"; >;
texture scanlinesMap < string Scope = "MatInst"; >;
float2 ScreenSize < string Scope = "MatInst"; > = {256, 240};
float2 RcpScreenSize < string Scope = "MatInst"; > = {0.00390625, 0.0041666669};
float PixelSharpness < string Scope = "MatInst"; > = 0.7;
float Tuning_Overscan < string Scope = "MatInst"; > = 1;
float Tuning_Dimming < string Scope = "MatInst"; > = 0.5;
float Tuning_Satur < string Scope = "MatInst"; > = 1;
float Tuning_ReflScalar < string Scope = "MatInst"; > = 0.45;
float Tuning_ReflBlur < string Scope = "MatInst"; > = 0.01;
float Tuning_ReflBlurInnerAmt < string Scope = "MatInst"; > = 0.2;
float Tuning_ReflBlurInnerDir < string Scope = "MatInst"; > = 0;
float Tuning_Barrel < string Scope = "MatInst"; > = 0;
float Tuning_Scanline_Brightness < string Scope = "MatInst"; > = 0.45;
float Tuning_Scanline_Opacity < string Scope = "MatInst"; > = 1;
float Tuning_Diff_Brightness < string Scope = "MatInst"; > = 0.5;
float Tuning_Spec_Brightness < string Scope = "MatInst"; > = 0.35;
float Tuning_Spec_Power < string Scope = "MatInst"; > = 50;
float Tuning_Fres_Brightness < string Scope = "MatInst"; > = 1;
float4 Tuning_LightPos < string Scope = "MatInst"; > = {-10, -5, 10, 0};
float2 UVScalar < string Scope = "MatInst"; > = {1, 1};
float2 UVOffset < string Scope = "MatInst"; > = {0, 0};
float2 CRTMask_Scale < string Scope = "MatInst"; > = {128, 240};
float2 CRTMask_Offset < string Scope = "MatInst"; > = {0, 0};
float nearPlaneDepth < string Scope = "MatInst"; > = 1;
float invNearFarPlaneDepth < string Scope = "MatInst"; > = 0.0002;
float3 camPos < string Scope = "MatInst"; > = {-2.35, 0, 0};

technique Screen
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = false;
        sampler frameSampler(compFrameMap) { MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
        sampler scanlineSampler(scanlinesMap) { MinFilter = Linear; MagFilter = Linear; AddressU = Wrap; AddressV = Wrap; }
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
#include "crt_screen.glsl"
in vec2 uv;
in vec3 worldPos;
in vec3 worldNormal;
out vec4 outColor;
void main()
{
    vec3 picture = TubePicture(uv);
    vec3 n = normalize(worldNormal);
    vec3 toLight = normalize(Tuning_LightPos.xyz - worldPos);
    vec3 toEye = normalize(camPos - worldPos);
    float diffuse = max(dot(n, toLight), 0.0) * Tuning_Diff_Brightness * 0.1;
    float specular = pow(max(dot(reflect(-toLight, n), toEye), 0.0), max(Tuning_Spec_Power, 1.0)) * Tuning_Spec_Brightness;
    float fresnel = pow(1.0 - max(dot(n, toEye), 0.0), 5.0) * Tuning_Fres_Brightness;
    vec3 glass = vec3(diffuse + specular + fresnel * 0.25) * (0.5 + 0.5 * Tuning_ReflScalar);
    outColor = vec4(clamp(picture + glass, 0.0, 1.0), 1.0);
}
"""
    }
}
