struct Light { float3 pos; float4 color; };
float4x4 wvpMat < string Scope = "Renderable"; bool AutoGen = true; >;
float Brightness < string Scope = "MatInst"; float DefVal = 1.0; > = 0.5;
float Weights[8];
int Mode = 2;
bool UseFxaa = true;
Light MainLight;
texture DiffuseMap < string Scope = "Instance"; >;
textureCube Sky;
technique Main
{
    pass P0
    {
        AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; CullMode = CW; ZEnable = false;
        ColorWriteEnable = 15; ZFunc = LessEqual; BlendOp = Add; ZWriteEnable = false; Lighting = false;
        sampler Diffuse(DiffuseMap) { MinFilter = Linear; MagFilter = Linear; MipFilter = None; AddressU = Clamp; AddressV = Wrap; AddressW = Mirror; }
        vertex """
in vec4 inPosition;
void main() { gl_Position = inPosition * wvpMat; }
"""
        fragment """
out vec4 c;
void main() { c = texture(Diffuse, vec2(0.5)) * Brightness; }
"""
    }
}
