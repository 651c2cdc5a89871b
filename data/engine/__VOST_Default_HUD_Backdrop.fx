// The boxes behind dialog text: the pane quad placed by "wvpMat", cut from
// "BackdropTexture" so that its corners keep their pixels at any pane
// size. "TexSplit" is the corner's share of the texture, "CornerScale" the
// corner's share of the pane's height and "AspectRatio" the pane's width
// over its height; the middle stretches. Magenta is the mask outside the
// rounded corners. "BackdropOpacity" 1 makes the panel opaque.
float4x4 wvpMat < string Scope = "RendInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
texture BackdropTexture < string Scope = "MatInst"; >;
float4 MaskColor < string Scope = "MatInst"; > = {1, 0, 1, 1};
float BackdropOpacity < string Scope = "MatInst"; > = 0;
float TexSize < string Scope = "MatInst"; > = 32;
float TexSplit < string Scope = "MatInst"; > = 0.25;
float AspectRatio < string Scope = "RendInst"; > = 1;
float CornerScale < string Scope = "RendInst"; > = 0.1;
float CenterScale < string Scope = "RendInst"; > = 3;

technique BackdropTech
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        sampler backdropSampler(BackdropTexture) { MinFilter = Point; MagFilter = Point; AddressU = Clamp; AddressV = Clamp; }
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
// One axis: the corner share of the pane in, the texture's corner share out.
float Slice(float t, float corner, float split)
{
    if (corner <= 0.0)
    {
        return split + t * (1.0 - 2.0 * split);
    }
    corner = min(corner, 0.5);
    if (t < corner)
    {
        return t / corner * split;
    }
    if (t > 1.0 - corner)
    {
        return 1.0 - (1.0 - t) / corner * split;
    }
    return split + (t - corner) / max(1.0 - 2.0 * corner, 0.0001) * (1.0 - 2.0 * split);
}
void main()
{
    float cornerX = AspectRatio > 0.0 ? CornerScale / AspectRatio : 0.0;
    vec2 at = vec2(Slice(uv.x, cornerX, TexSplit), Slice(uv.y, CornerScale, TexSplit));
    vec4 c = texture(backdropSampler, at);
    if (distance(c.rgb, MaskColor.rgb) < 0.01)
    {
        discard;
    }
    float alpha = mix(c.a, 1.0, clamp(BackdropOpacity, 0.0, 1.0));
    outColor = vec4(c.rgb, alpha);
}
"""
    }
}
