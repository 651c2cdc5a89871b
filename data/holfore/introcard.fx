// The intro card: a story picture over the whole 256 x 240 game picture,
// texel for texel ("Scroll" moves it down by a fraction of its height).
texture IntroCardTex < string Scope = "MatInst"; >;
float Scroll < string Scope = "MatInst"; > = 0;

technique IntroCardTech
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = false;
        sampler cardSampler(IntroCardTex) { MinFilter = Point; MagFilter = Point; AddressU = Clamp; AddressV = Clamp; }
        vertex """
in vec3 inPosition;
in vec2 inTexCoord0;
out vec2 uv;
void main()
{
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
    uv = inTexCoord0 - vec2(0.0, Scroll);
}
"""
        fragment """
in vec2 uv;
out vec4 outColor;
void main()
{
    outColor = vec4(texture(cardSampler, uv).rgb, 1.0);
}
"""
    }
}
