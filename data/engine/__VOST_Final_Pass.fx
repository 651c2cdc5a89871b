// The last pass of the frame: the finished picture turned by "tateMat" for
// vertical play, the colour-vision filters, then the brightness curve. The
// fast technique leaves the filters out.
texture FinalPassBackbuffer < string Scope = "MatInst"; >;
float4x4 tateMat < string Scope = "MatInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float Brightness < string Scope = "MatInst"; > = 1;
float4x4 CorrectionMatrix < string Scope = "MatInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float CorrectionIntensity < string Scope = "MatInst"; > = 0;
float4x4 SimulationMatrix < string Scope = "MatInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float SimulationIntensity < string Scope = "MatInst"; > = 0;

technique FinalPassTechnique
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = false;
        sampler frameSampler(FinalPassBackbuffer) { MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
        vertex """
#include "tate_quad.glsl"
"""
        fragment """
in vec2 uv;
out vec4 outColor;
void main()
{
    vec3 c = texture(frameSampler, uv).rgb;
    // The matrices arrive transposed, so a row vector times one gives the
    // table's rows applied to the colour.
    vec3 seen = (vec4(c, 1.0) * SimulationMatrix).rgb;
    // Correction moves what a deficient eye loses into what it still tells apart.
    vec3 lost = c - seen;
    vec3 corrected = clamp(c + (vec4(lost, 0.0) * CorrectionMatrix).rgb, 0.0, 1.0);
    c = mix(c, corrected, clamp(CorrectionIntensity, 0.0, 1.0));
    vec3 simulated = (vec4(c, 1.0) * SimulationMatrix).rgb;
    c = mix(c, simulated, clamp(SimulationIntensity, 0.0, 1.0));
    outColor = vec4(pow(clamp(c, 0.0, 1.0), vec3(max(Brightness, 0.01))), 1.0);
}
"""
    }
}

technique FinalPassTechnique_Fast
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = false;
        sampler frameSampler(FinalPassBackbuffer) { MinFilter = Point; MagFilter = Point; AddressU = Clamp; AddressV = Clamp; }
        vertex """
#include "tate_quad.glsl"
"""
        fragment """
in vec2 uv;
out vec4 outColor;
void main()
{
    vec3 c = texture(frameSampler, uv).rgb;
    outColor = vec4(pow(clamp(c, 0.0, 1.0), vec3(max(Brightness, 0.01))), 1.0);
}
"""
    }
}
